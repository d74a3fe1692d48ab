#!/usr/bin/env bash
# The road of a book through the real program: open a book with F2 through the open
# dialog, move down with the keys, add a bookmark in the bookmarks dialog (Ctrl+Ins),
# close the program; start it again, open the book from the book shelf (Ctrl+A), which
# resumes it at the bookmark: one more line down and a second bookmark prove where it
# stood. The database in the documents folder is checked byte by byte.
source "$E2E_SUPPORT/session.bash"

start_display
fresh_home

book="$XDG_DOCUMENTS_DIR/road.txt"
for i in $(seq 0 199); do echo "line $i of the road"; done >"$book"
database="$XDG_DOCUMENTS_DIR/$(id -un).trdb"
bookmarks_dialog="Закладки в данной книге:"
book_shelf="Книги, которые открывались ранее :"
book_caption="\[$book\] - $(id -un)"

# Scrolls: the down key moves the reading position one line (the scroll bar has the keys).
# In the bookmarks dialog the list has the focus; Tab passes over the disabled "Удалить"
# to "Создать", and from there to "Закрыть".
add_bookmark_and_close_dialog() {
    keys ctrl+Insert
    focus "$(wait_window "$bookmarks_dialog")"
    keys Tab space Tab space
    wait_window_gone "$bookmarks_dialog"
}

# First run: the book through the open dialog, which starts in the documents folder.
start_program
keys F2
focus "$(wait_other_window "$MAIN_WINDOW")"
xdotool type --delay 30 "road.txt"
keys Return
wait_window "$book_caption" >/dev/null
focus "$MAIN_WINDOW"
keys Down Down Down Down Down Down Down Down Down Down Down Down
add_bookmark_and_close_dialog
window_bounds=$(frame_geometry "$MAIN_WINDOW")
close_program

[ -f "$database" ] || fail "no database at $database"
record_bytes "$book" 1 12 >"$E2E_WORK/expected-records"
tail -c +105 "$database" | cmp - "$E2E_WORK/expected-records" || fail "after the first run the records are not one bookmark at line 12"
# The header that closing wrote: the window as it stood, frame included, not maximized.
read -r maximized header_bounds <<<"$(header_fields "$database")"
[ "$maximized" = 0 ] || fail "the header says maximized"
[ "$header_bounds" = "$window_bounds" ] || fail "header bounds $header_bounds, window $window_bounds"
head -c 104 "$database" >"$E2E_WORK/first-header"

# Second run: the shelf lists the book; the first Down selects it, Tab reaches "Открыть книгу".
start_program
keys ctrl+a
focus "$(wait_window "$book_shelf")"
keys Down Tab space
wait_window_gone "$book_shelf"
wait_window "$book_caption" >/dev/null
focus "$MAIN_WINDOW"
keys Down
add_bookmark_and_close_dialog
close_program

{ record_bytes "$book" 1 12; record_bytes "$book" 1 13; } >"$E2E_WORK/expected-records"
tail -c +105 "$database" | cmp - "$E2E_WORK/expected-records" || fail "after the second run the records are not the bookmarks at lines 12 and 13"
# The second start took the window and the look from the header and wrote them back unchanged.
head -c 104 "$database" | cmp - "$E2E_WORK/first-header" || fail "the second run changed the header"
echo "road of a book: passed"
