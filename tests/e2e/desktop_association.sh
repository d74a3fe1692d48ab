#!/usr/bin/env bash
# Which program the desktop starts for a .trdb file, as xdg-mime and GLib see it, after
# starts of the build tree's copy, of an installed copy and of both: the installed program
# is never hidden, a copy from elsewhere has an entry of its own, and an entry whose
# program is gone is mended at the next start of any copy.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/install.bash"

build_copy=$(readlink -f "$FOLIVANT")
prefix="$E2E_WORK/мои программы/prefix"
install_into "$prefix"
installed="$prefix/lib/folivant/folivant"
plain_path=$PATH
database="$E2E_WORK/закладки.trdb"
head -c 104 /dev/zero >"$database"

start_display
unset DESKTOP_SESSION XDG_SESSION_DESKTOP

# The machine without the installation, and with it (its data folder and bin on the
# paths, as after cmake --install into a prefix of the system's).
without_installation() { export XDG_DATA_DIRS=/usr/share PATH=$plain_path; }
with_installation() { export XDG_DATA_DIRS="$prefix/share:/usr/share" PATH="$prefix/bin:$plain_path"; }

new_home() {
    rm -rf "$E2E_WORK/home"
    fresh_home
}

# Starts the program at the given path and closes it again: its start registers the type
# or mends the association.
start_and_close() {
    FOLIVANT=$1 start_program
    close_program
}

# The desktop entry that opens .trdb files: xdg-mime's default, looked up along the data
# folders as the desktop does.
default_entry() {
    local id folder folders
    id=$(xdg-mime query default application/x-folivant-trdb)
    [ -n "$id" ] || fail "xdg-mime knows no default application for .trdb files"
    IFS=: read -ra folders <<<"$XDG_DATA_DIRS"
    for folder in "$XDG_DATA_HOME" "${folders[@]}"; do
        if [ -f "$folder/applications/$id" ]; then
            echo "$folder/applications/$id"
            return
        fi
    done
    fail "the default application $id has no desktop entry"
}

# The executable of the program window that the command starts with the database; the
# window is closed again.
started_by() {
    local window tries=0 pid exe
    "$@" >>"$E2E_WORK/launch.log" 2>&1 || fail "$* failed: $(cat "$E2E_WORK/launch.log")"
    until window=$(xdotool search --onlyvisible --name "Folivant" 2>/dev/null | head -n 1) && [ -n "$window" ]; do
        tries=$((tries + 1))
        [ $tries -le 200 ] || fail "$* started no program window"
        sleep 0.1
    done
    pid=$(xdotool getwindowpid "$window")
    exe=$(readlink "/proc/$pid/exe")
    "$CLOSE_WINDOW" "$window" || fail "could not close the window that $* opened"
    wait_process_end "$pid" "the program that $* started did not end"
    echo "$exe"
}

# Both ways the desktop opens the database (the default entry launched with the file, and
# gio open, as a double click does) start this executable.
expect_opened_by() {
    local expected=$1 what=$2 entry exe
    entry=$(default_entry)
    exe=$(started_by gio launch "$entry" "$database")
    [ "$exe" = "$expected" ] || fail "$what: gio launch $entry started $exe, not $expected"
    exe=$(started_by gio open "$database")
    [ "$exe" = "$expected" ] || fail "$what: gio open started $exe, not $expected"
}

# The entries below the user's applications folder that name the given text.
user_entries_naming() { grep -lF "$1" "$XDG_DATA_HOME"/applications/*.desktop 2>/dev/null || true; }

# The build tree's copy alone: an entry of its own ID, which opens .trdb files.
new_home
without_installation
start_and_close "$build_copy"
entry=$(default_entry)
case "$(basename "$entry")" in folivant-*.desktop) ;; *) fail "the build tree's copy registered $entry" ;; esac
[ "$(dirname "$entry")" = "$XDG_DATA_HOME/applications" ] || fail "the build tree's entry is $entry"
[ ! -e "$XDG_DATA_HOME/applications/folivant.desktop" ] || fail "the build tree's copy took the installed entry's ID"
expect_opened_by "$build_copy" "the build tree's copy alone"

# Then installed: the installed program's start makes it the one that opens .trdb files,
# and a later start of the build tree's copy leaves it so.
with_installation
start_and_close "$prefix/bin/folivant"
[ "$(default_entry)" = "$prefix/share/applications/folivant.desktop" ] ||
    fail "after the installed program's start the default is $(default_entry)"
expect_opened_by "$installed" "the installed program after the build tree's copy"
start_and_close "$build_copy"
expect_opened_by "$installed" "the build tree's copy after the installed program"
[ -n "$(user_entries_naming "$build_copy")" ] || fail "the build tree's copy lost its own entry"

# The installed program alone, on a first start: nothing of its own below the user's
# applications, its installed entry opens .trdb files.
new_home
start_and_close "$prefix/bin/folivant"
[ -z "$(ls "$XDG_DATA_HOME/applications" 2>/dev/null | grep '\.desktop$')" ] ||
    fail "the installed program wrote entries of its own: $(ls "$XDG_DATA_HOME/applications")"
expect_opened_by "$installed" "the installed program alone"

# An earlier version's first start from a folder since deleted left an entry under the
# installed entry's ID that hid it, and the type registered: the installed program's next
# start removes the entry.
new_home
gone="$E2E_WORK/удалённая папка/folivant"
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME/Folivant"
printf '[Desktop Entry]\nType=Application\nName=Folivant\nExec="%s" %%f\nIcon=folivant\nMimeType=application/x-folivant-trdb;\n' \
    "$gone" >"$XDG_DATA_HOME/applications/folivant.desktop"
printf '[Default Applications]\napplication/x-folivant-trdb=folivant.desktop;\n' >"$XDG_CONFIG_HOME/mimeapps.list"
printf 'REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.trdb]\n@="LectorineDatafile"\n' >"$XDG_DATA_HOME/Folivant/HKEY_CLASSES_ROOT.reg"
update-desktop-database "$XDG_DATA_HOME/applications"
start_and_close "$prefix/bin/folivant"
[ -z "$(user_entries_naming "$gone")" ] || fail "the entry of the deleted copy is still there"
expect_opened_by "$installed" "the installed program after an entry that hid it"

# A copy that registered itself and was deleted: the next start of another copy (here the
# build tree's, without an installation) makes .trdb files open with that one.
new_home
without_installation
old_copy="$E2E_WORK/старая копия/folivant"
mkdir -p "$(dirname "$old_copy")"
cp "$build_copy" "$old_copy"
start_and_close "$old_copy"
expect_opened_by "$old_copy" "a copy in another folder"
rm -rf "$(dirname "$old_copy")"
start_and_close "$build_copy"
[ -z "$(user_entries_naming "$old_copy")" ] || fail "the entry of the deleted copy is still there"
expect_opened_by "$build_copy" "the build tree's copy after a deleted copy"
echo "desktop association: passed"
