#!/usr/bin/env bash
# Builds the Debian package folivant_<version>_<arch>.deb: a Release build of the program and
# the editor with the prefix /usr, installed into a staging folder (DESTDIR) and packed with
# dpkg-deb. Its Depends come from the shared libraries the two executables use
# (dpkg-shlibdeps) and those the program loads later (libzip, Qt's SVG module); it has no
# maintainer scripts: the triggers of shared-mime-info, desktop-file-utils and the icon
# cache refresh their databases on install and removal.
# Usage: scripts/make-deb.sh [output folder [build folder]]
# (default: the current folder, and build-deb/ in the source tree; the build is reused)
set -euo pipefail
umask 022

source_dir=$(cd "$(dirname "$0")/.." && pwd)
output_dir=$(realpath -m "${1:-.}")
build_dir=$(realpath -m "${2:-$source_dir/build-deb}")
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
maintainer="Folivant <folivant@folivant.example>"

for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags; do
    command -v "$tool" >/dev/null || {
        echo "Не найдена программа $tool: установите пакет dpkg-dev (scripts/install-deps.sh run)." >&2
        exit 1
    }
done

# Debian's hardening flags, with the optimisation of a Release build.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DFOLIVANT_TESTS=OFF -DFOLIVANT_BENCH=OFF -DFOLIVANT_FUZZ=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build_dir" --target folivant mervix -j"$jobs"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
architecture=$(dpkg --print-architecture)
[ -n "$version" ] || { echo "В $build_dir/CMakeCache.txt нет версии программы." >&2; exit 1; }

# Everything is made in a folder of its own; only the finished package is moved out.
work=$(mktemp -d "${TMPDIR:-/tmp}/folivant-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
root="$work/root"
DESTDIR="$root" cmake --install "$build_dir" >/dev/null
# Stripped as Debian's own packages are: no symbols, no compiler notes.
strip --remove-section=.comment --remove-section=.note "$root/usr/lib/folivant/folivant" "$root/usr/lib/folivant/mervix"
find "$root/usr/share/man" -name '*.1' -exec gzip -9n {} +

doc="$root/usr/share/doc/folivant"
install -d -m 0755 "$doc"
install -m 0644 "$source_dir/packaging/copyright" "$doc/copyright"
# The date of the change log is that of the last commit, so that the same tree gives the
# same package; outside a git checkout it is today.
date=$(git -C "$source_dir" log -1 --format=%aD 2>/dev/null || date -R)
sed -e "s/@VERSION@/$version/g" -e "s/@MAINTAINER@/$maintainer/" -e "s/@DATE@/$date/" \
    "$source_dir/packaging/changelog.in" | gzip -9n >"$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz"

# dpkg-shlibdeps finds the package's root by its DEBIAN folder, and reads no more of the
# source package than a control file that names the package.
install -d -m 0755 "$root/DEBIAN" "$work/debian"
printf 'Source: folivant\n\nPackage: folivant\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -e"$root/usr/lib/folivant/folivant" -e"$root/usr/lib/folivant/mervix" |
          sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps не нашёл зависимостей программы." >&2; exit 1; }
# The package of a shared library, by its soname, with the version its shlibs entry asks for.
package_of_library() {
    local soname=$1 file package
    file=$(ldconfig -p | awk -v name="$soname" '$1 == name {print $NF; exit}')
    [ -n "$file" ] || return 0
    package=$(dpkg-query -S "$(readlink -f "$file")" | cut -d: -f1)
    awk -v library="${soname%%.so.*}" -v version="${soname##*.so.}" \
        '$1 == library && $2 == version {$1 = $2 = ""; sub(/^ +/, ""); print; exit}' \
        /var/lib/dpkg/info/"$package"*.shlibs
}
# Libraries the program loads only when it needs them, which no executable names: libzip at
# the first archive (by the soname built in), and Qt's SVG module with the plugins that draw
# the options dialog's pictures.
zip_soname=$(grep -a -o -m1 'libzip\.so\.[0-9]*' "$root/usr/lib/folivant/folivant")
svg_soname=$(readelf -d "$(qtpaths6 --plugin-dir)/iconengines/libqsvgicon.so" |
             sed -n 's/.*Shared library: \[\(libQt6Svg\.so\.[0-9]*\)\].*/\1/p')
for soname in "$zip_soname" "$svg_soname"; do
    loaded_later=$(package_of_library "$soname")
    [ -n "$loaded_later" ] || { echo "Не найден пакет библиотеки ${soname:-libzip или libQt6Svg}." >&2; exit 1; }
    depends="$depends, $loaded_later"
done

cat >"$root/DEBIAN/control" <<CONTROL
Package: folivant
Version: $version
Architecture: $architecture
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: qt6-translations-l10n, xdg-utils, shared-mime-info, desktop-file-utils
Section: text
Priority: optional
Homepage: https://folivant.example/index.html
Description: reader for books kept as text files, with bookmarks
 Folivant is a desktop reader with a Russian interface. It opens plain text
 (UTF-8, UTF-16, Windows-1251, KOI8-R or CP866, recognised by itself), rich
 text with its pictures and FictionBook books, plain or zipped, and shows the
 whole book in one window.
 .
 Bookmarks are kept in a bookmark database, a .trdb file; a book with
 bookmarks opens again at its first one, and every bookmarked book is on the
 book shelf. The package includes mervix, a small text editor that opens the
 book being read.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$output_dir"
package="folivant_${version}_${architecture}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$work/$package" >/dev/null
mv "$work/$package" "$output_dir/$package"
echo "$output_dir/$package"
