#!/usr/bin/env bash
# The Debian package, as a user on Debian installs and removes it: scripts/make-deb.sh makes
# folivant_<version>_<arch>.deb from a Release build; lintian finds no error in it (its
# warnings are listed); apt-get installs it with what it depends on, the triggers of the MIME
# and desktop databases take it in, and the installed-program walk runs against the copy in
# /usr; apt-get purge removes it and leaves no file of it behind. It needs root (apt-get),
# directly or through sudo without a password, and is skipped otherwise. While the package
# is installed, /usr holds a Folivant that other tests would see: this walk runs alone and
# after the other walks, and purges the package on every way out.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/install.bash"

source_dir=$(cd "$E2E_SUPPORT/../../.." && pwd)

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
else
    echo "package: skipped, installing a package needs root"
    exit 77
fi
apt_get() {
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y "$@"
}
package_state() {
    dpkg-query -W -f='${db:Status-Status}' folivant 2>/dev/null || echo not-installed
}
[ "$(package_state)" = not-installed ] ||
    fail "folivant is already installed here ($(package_state)): the walk installs and purges a package of its own"

purge_package() {
    [ "$(package_state)" = not-installed ] || apt_get purge folivant >>"$E2E_WORK/apt.log" 2>&1 ||
        echo "FAILED: apt-get purge folivant: $(cat "$E2E_WORK/apt.log")" >&2
}
trap 'purge_package; e2e_cleanup' EXIT

# The package, named by the version of the project and the architecture of this system.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(build_folder)/CMakeCache.txt")
package_dir="$E2E_WORK/packages"
"$source_dir/scripts/make-deb.sh" "$package_dir" "$(build_folder)/deb" >"$E2E_WORK/make-deb.log" 2>&1 ||
    fail "scripts/make-deb.sh failed: $(tail -n 30 "$E2E_WORK/make-deb.log")"
package="$package_dir/folivant_${version}_$(dpkg --print-architecture).deb"
[ "$(ls "$package_dir")" = "$(basename "$package")" ] || fail "scripts/make-deb.sh made $(ls "$package_dir")"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "the package has version $(dpkg-deb -f "$package" Version)"
for library in libqt6widgets6 libqt6svg6 libuchardet0 libzip4; do
    dpkg-deb -f "$package" Depends | grep -q "\\b$library\\b" ||
        fail "the package does not depend on $library: $(dpkg-deb -f "$package" Depends)"
done
control_files=$(dpkg-deb --ctrl-tarfile "$package" | tar -t | sort | tr '\n' ' ')
[ "$control_files" = "./ ./control ./md5sums " ] || fail "the package has control files $control_files"
! dpkg-deb -c "$package" | grep -v ' root/root ' || fail "files of the package are not root's"

lintian --fail-on error "$package" >"$E2E_WORK/lintian.log" 2>&1 ||
    fail "lintian finds errors in the package: $(cat "$E2E_WORK/lintian.log")"
if grep -q '^W: ' "$E2E_WORK/lintian.log"; then
    echo "lintian warnings:"
    grep '^W: ' "$E2E_WORK/lintian.log"
fi

# Installed as a user installs it; apt-get's lists are renewed only when what the package
# depends on cannot be had without.
apt_get install "$package" >"$E2E_WORK/apt.log" 2>&1 || {
    apt_get update >>"$E2E_WORK/apt.log" 2>&1
    apt_get install "$package" >>"$E2E_WORK/apt.log" 2>&1
} || fail "apt-get install $package failed: $(cat "$E2E_WORK/apt.log")"
[ "$(package_state)" = installed ] || fail "the package is $(package_state) after apt-get install"
# The triggers, not scripts of the package, took the MIME type and the desktop entry in.
[ -f /usr/share/mime/application/x-folivant-trdb.xml ] || fail "the MIME database has not the .trdb type"
grep -q '^application/x-folivant-trdb=.*folivant\.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the desktop database does not know that folivant.desktop opens .trdb files"

INSTALLED_PREFIX=/usr bash "$source_dir/tests/e2e/installed_program.sh" ||
    fail "the installed-program walk failed against the package's copy in /usr"

# Removed: no file of the package, nor what the triggers made of it, is left.
packaged_files=$(dpkg-deb --fsys-tarfile "$package" | tar -t | sed -n 's|^\./\(.*[^/]\)$|/\1|p')
apt_get purge folivant >>"$E2E_WORK/apt.log" 2>&1 || fail "apt-get purge folivant failed: $(cat "$E2E_WORK/apt.log")"
[ "$(package_state)" = not-installed ] || fail "the package is $(package_state) after apt-get purge"
left=()
for file in $packaged_files /usr/lib/folivant /usr/share/doc/folivant /usr/share/mime/application/x-folivant-trdb.xml; do
    if [ -e "$file" ] || [ -L "$file" ]; then left+=("$file"); fi
done
[ ${#left[@]} -eq 0 ] || fail "the purge left ${left[*]}"
! grep -q folivant /usr/share/applications/mimeinfo.cache || fail "the desktop database still names folivant.desktop"
echo "package: passed"
