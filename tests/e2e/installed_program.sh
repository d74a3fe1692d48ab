#!/usr/bin/env bash
# The program installed with cmake --install, as a packager stages it (DESTDIR) and as a
# user installs it (a prefix, here with a blank in it): one program folder with folivant,
# mervix and ReadMe.txt, bin/folivant a link to it, the icon, the desktop entry for .trdb
# files only, the MIME package, the software centre's metadata. The installed program,
# started through the link, finds its companions beside itself: the editor opens the book,
# the guide opens in the desktop's text viewer. The build tree that ./run.sh starts from
# has the same neighbours. With INSTALLED_PREFIX set (the package walk sets /usr), the walk
# is of the copy installed there instead, and installs nothing itself.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"
source "$E2E_SUPPORT/install.bash"

source_dir=$(cd "$E2E_SUPPORT/../../.." && pwd)

# The layout below one installed prefix.
expect_layout() {
    local root=$1 entry type_name
    for file in lib/folivant/folivant lib/folivant/mervix; do
        [ -x "$root/$file" ] && [ ! -L "$root/$file" ] || fail "$root/$file is not an installed program"
    done
    cmp -s "$root/lib/folivant/ReadMe.txt" "$source_dir/resources/ReadMe.txt" || fail "ReadMe.txt is not beside the program"
    [ "$(readlink "$root/bin/folivant")" = ../lib/folivant/folivant ] || fail "bin/folivant is not a relative link to the program"
    [ "$root/bin/folivant" -ef "$root/lib/folivant/folivant" ] || fail "bin/folivant does not lead to the program"
    cmp -s "$root/share/icons/hicolor/scalable/apps/folivant.svg" "$source_dir/resources/icons/folivant.svg" ||
        fail "no icon in the hicolor theme"
    entry="$root/share/applications/folivant.desktop"
    desktop-file-validate "$entry" || fail "the desktop entry is not valid"
    [ "$(grep '^MimeType=' "$entry")" = "MimeType=application/x-folivant-trdb;text/plain;application/rtf;text/rtf;application/x-fictionbook+xml;application/x-zip-compressed-fb2;application/epub+zip;" ] ||
        fail "the desktop entry does not name .trdb files and the books: $(grep '^MimeType=' "$entry")"
    grep -qx 'Exec=folivant %f' "$entry" || fail "the desktop entry does not start folivant with the file"
    grep -qx 'Icon=folivant' "$entry" || fail "the desktop entry has not the program's icon"
    xmllint --noout "$root/share/mime/packages/folivant-trdb.xml" || fail "the MIME package is no XML"
    type_name=$(xmllint --xpath 'string(//*[local-name()="comment"][not(@xml:lang)])' \
        "$root/share/mime/packages/folivant-trdb.xml")
    [ "$type_name" = "База данных Folivant" ] || fail "the MIME package names the type «$type_name»"
    appstreamcli validate --no-net "$root/share/metainfo/example.folivant.Folivant.metainfo.xml" ||
        fail "the software centre's metadata is not valid"
}

if [ -n "${INSTALLED_PREFIX:-}" ]; then
    prefix=$INSTALLED_PREFIX
else
    # Run from the build tree (./run.sh), the program has its companions beside it as well.
    for companion in mervix ReadMe.txt; do
        [ -f "$(dirname "$FOLIVANT")/$companion" ] || fail "the build tree has no $companion beside the program"
    done

    # Staged for a package: the same layout, and nothing of this system's databases touched.
    stage="$E2E_WORK/stage"
    DESTDIR="$stage" install_into /usr
    expect_layout "$stage/usr"
    [ ! -e "$stage/usr/share/mime/mime.cache" ] || fail "a staged install refreshed the MIME database"

    # Installed by a user into a prefix of their own.
    prefix="$E2E_WORK/мой каталог/prefix"
    install_into "$prefix"
fi
expect_layout "$prefix"

# The MIME database knows .trdb files and that this entry opens them, and that it is offered
# for books without being their default.
start_display
fresh_home
unset DESKTOP_SESSION XDG_SESSION_DESKTOP
export XDG_DATA_DIRS="$prefix/share:/usr/share"
# GLib's view (it offers an entry only when its program is on the PATH, as bin is after
# such an install).
export PATH="$prefix/bin:$PATH"
head -c 104 /dev/zero >"$E2E_WORK/books.trdb"
type=$(gio info -a standard::content-type "$E2E_WORK/books.trdb" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-folivant-trdb ] || fail "the installed MIME package does not name .trdb files: $type"
trdb_apps=$(gio mime application/x-folivant-trdb)
grep -q '^Default application for .*: folivant.desktop$' <<<"$trdb_apps" ||
    fail "the installed entry does not open .trdb files: $trdb_apps"
# Books: «Open with» offers the entry.
for book in text/plain application/rtf text/rtf application/x-fictionbook+xml application/epub+zip; do
    books=$(gio mime "$book")
    sed -n '/^Registered applications:/,/^[^[:space:]]/p' <<<"$books" | grep -q 'folivant.desktop' ||
        fail "the installed entry is not offered for $book: $books"
done

# The desktop's text viewer, as far as this test is concerned: a program that notes the
# file it was given. Set as the default for plain text before the first start.
viewer_log="$E2E_WORK/text-viewer.log"
mkdir -p "$XDG_DATA_HOME/applications"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$viewer_log" >"$E2E_WORK/text-viewer"
chmod +x "$E2E_WORK/text-viewer"
printf '[Desktop Entry]\nType=Application\nName=Text viewer\nExec=%s %%f\nMimeType=text/plain;\n' \
    "$E2E_WORK/text-viewer" >"$XDG_DATA_HOME/applications/text-viewer.desktop"
printf '[Default Applications]\ntext/plain=text-viewer.desktop;\n' >"$XDG_CONFIG_HOME/mimeapps.list"

# The installed program, through the link in bin.
FOLIVANT="$prefix/bin/folivant"
book="$XDG_DOCUMENTS_DIR/Повесть.txt"
cp "$TEST_DATA/story.txt" "$book"
database="$XDG_DOCUMENTS_DIR/$(id -un).trdb"
start_program
open_book_by_f2 "$(basename "$book")" "$book" "$database"
# Its first start made it the default for .trdb files alone: plain text stays the viewer's,
# and no book type is given to it.
text_apps=$(gio mime text/plain)
grep -q '^Default application for .*: text-viewer.desktop$' <<<"$text_apps" ||
    fail "the program took plain text from the user's viewer: $text_apps"
! grep -E -q '^(text|application/(rtf|epub|x-fictionbook|x-zip-compressed-fb2)).*folivant' "$XDG_CONFIG_HOME/mimeapps.list" ||
    fail "the program made itself the default for books: $(cat "$XDG_CONFIG_HOME/mimeapps.list")"

# "Открыть в редактор", the tenth item of the toolbar (no shortcut, and the menu bar is
# hidden on a first start), starts mervix from the program folder with the book.
window_shot "$E2E_WORK/toolbar.png"
xdotool mousemove --window "$MAIN_WINDOW" 334 12 click 1
tries=0
until editor=$(xdotool search --onlyvisible --name "^$(regex_quote "$(basename "$book")")(\\[\\*\\])? - mervix\$" 2>/dev/null); do
    tries=$((tries + 1))
    [ $tries -le 100 ] || fail "the editor did not open the book (is «Открыть в редактор» still the toolbar item at 334, 12? E2E_SCREENSHOTS keeps the toolbar)"
    sleep 0.1
done
editor_pid=$(xdotool getwindowpid "$editor")
[ "$(readlink "/proc/$editor_pid/exe")" = "$prefix/lib/folivant/mervix" ] ||
    fail "the editor that runs is $(readlink "/proc/$editor_pid/exe")"
kill "$editor_pid"

# "Краткое руководство пользователя..." on the second page of the options (two Tabs from
# the page tabs) hands the ReadMe.txt beside the program to the text viewer.
focus "$MAIN_WINDOW"
keys F1
focus "$(wait_window "^Дополнительно :\$")"
keys ctrl+Tab Tab Tab space
tries=0
until [ -s "$viewer_log" ]; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || fail "the guide was not handed to the text viewer"
    sleep 0.1
done
[ "$(cat "$viewer_log")" = "$prefix/lib/folivant/ReadMe.txt" ] || fail "the text viewer got $(cat "$viewer_log")"
keys Escape
wait_window_gone "^Дополнительно :\$"

# The first start of the installed program keeps to its installed entry: no entry of its
# own hides it, and .trdb files open with it.
[ -z "$(ls "$XDG_DATA_HOME/applications" | grep '^folivant')" ] ||
    fail "the first start wrote desktop entries of its own: $(ls "$XDG_DATA_HOME/applications")"
[ "$(xdg-mime query default application/x-folivant-trdb)" = folivant.desktop ] ||
    fail "the default application for .trdb files is $(xdg-mime query default application/x-folivant-trdb)"
grep -q '^text/plain=text-viewer.desktop;' "$XDG_CONFIG_HOME/mimeapps.list" ||
    fail "the first start lost the user's own default application"
close_program
echo "installed program: passed"
