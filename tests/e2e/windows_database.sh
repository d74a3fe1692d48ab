#!/usr/bin/env bash
# A database carried over from Windows, its names in Windows-1251, through the real
# program's book shelf (Ctrl+A): a volume of a library whose path is 150 characters long
# (over 222 bytes of UTF-8) opens at its bookmark; a Windows path that no file has is
# reported as any gone book; a file named in Windows-1251 bytes opens by those bytes. New
# bookmarks of both books are stored as the old ones are, and nothing else changes.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"

start_display
fresh_home

library="$XDG_DOCUMENTS_DIR/Библиотека русской классики/Толстой Лев Николаевич"
mkdir -p "$library"
volume="$library/Собрание сочинений в двадцати двух томах. Том четвёртый. Война и мир.txt"
for i in $(seq 0 199); do echo "Строка $i"; done >"$volume"
# "Сказка.txt" in Windows-1251 bytes, as an old disk brings it.
tale="$XDG_DOCUMENTS_DIR/$(printf '\321\352\340\347\352\340').txt"
for i in $(seq 0 99); do echo "Жили-были, строка $i"; done >"$tale"
database="$XDG_DOCUMENTS_DIR/$(id -un).trdb"
book_shelf="^Книги, которые открывались ранее :\$"
[ "$(printf '%s' "$volume" | wc -c)" -gt 222 ] || fail "the volume's path is not longer than 222 bytes"

{
    header_bytes 0 10 10 900 700 "DejaVu Sans" 11 0 -16777208 -16777201
    record_bytes "$volume" 1 7
    record_bytes 'C:\Книги\Сказка.txt' 1 3
    record_bytes "$tale" 1 20
} >"$database"
[ "$(byte_at "$database" 104)" -le 222 ] || fail "the volume's record does not hold its path in Windows-1251"

# Opens the shelf's item at this place (1 the first) with a double click on it: the items
# are 13 pixels high from the top of the dialog.
open_from_shelf() {
    local shelf
    focus "$MAIN_WINDOW"
    keys ctrl+a
    shelf=$(wait_window "$book_shelf")
    focus "$shelf"
    snapshot "shelf-$1"
    xdotool mousemove --window "$shelf" 100 $((13 * $1 - 6)) click --repeat 2 --delay 80 1
    wait_window_gone "$book_shelf"
}

start_program
open_from_shelf 1
wait_book_caption "$volume" "$database"
# Resumed at line 7: one line down is 8.
focus "$MAIN_WINDOW"
keys Down
add_bookmark "$database" "$volume" 8 || fail "the bookmark of the volume was not written"

# The Windows path: the usual report of a book that cannot be opened, under the
# application's title, which is still the volume's.
open_from_shelf 2
report=$(wait_window "^$(regex_quote "Собрание сочинений в двадцати двух томах. Том четвёртый. Война и мир")\$")
snapshot "windows-path"
focus "$report"
keys Return
wait_window_gone "^$(regex_quote "Собрание сочинений в двадцати двух томах. Том четвёртый. Война и мир")\$"
wait_book_caption "$volume" "$database"

# The file named in Windows-1251 bytes: resumed at line 20, so one line down is 21.
open_from_shelf 3
focus "$MAIN_WINDOW"
keys Down
add_bookmark "$database" "$tale" 21 || fail "the bookmark of the tale was not written"
close_program

{
    record_bytes "$volume" 1 7
    record_bytes 'C:\Книги\Сказка.txt' 1 3
    record_bytes "$tale" 1 20
    record_bytes "$volume" 1 8
    record_bytes "$tale" 1 21
} >"$E2E_WORK/expected-records"
tail -c +105 "$database" | cmp - "$E2E_WORK/expected-records" || fail "the records are not the three old ones and the two new"
echo "database from Windows: passed"
