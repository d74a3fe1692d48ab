#!/usr/bin/env bash
# What a user tries first: a book named on the command line (as «Open with» in a file
# manager names it). The book opens at once, with no message, against the user's own
# database in the documents folder; a bookmark goes there, the book stays byte for byte as it
# was, and the next start of the same command line opens the book at that bookmark.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"

start_display
fresh_home

book="$XDG_DOCUMENTS_DIR/Рассказ.txt"
cp "$TEST_DATA/story.txt" "$book"
cp "$book" "$E2E_WORK/book-before"
database="$XDG_DOCUMENTS_DIR/$(id -un).trdb"

start_program "$book"
wait_book_caption "$book" "$database"
snapshot opened
[ -z "$(other_dialogs "$MAIN_WINDOW")" ] || fail "a box came up for the book on the command line"
keys Down Down Down
window_shot "$E2E_WORK/at-line-3.png"
add_bookmark "$database" "$book" 3 || fail "the bookmark was not written into the user's own database"
close_program

cmp -s "$book" "$E2E_WORK/book-before" || fail "the book named on the command line was changed"
[ "$(count_bookmarks "$database" "$book" 3)" -eq 1 ] || fail "the user's database does not hold the bookmark"

start_program "$book"
wait_book_caption "$book" "$database"
window_shot "$E2E_WORK/resumed.png"
close_program
# The text of the viewer, away from the bars and the scroll bar, as it was at line 3.
viewer_text() { convert "$1" -crop 500x200+10+40 +repage -colorspace Gray -threshold 50% "$2"; }
viewer_text "$E2E_WORK/at-line-3.png" "$E2E_WORK/at-line-3-text.png"
viewer_text "$E2E_WORK/resumed.png" "$E2E_WORK/resumed-text.png"
differing=$(compare -metric AE "$E2E_WORK/at-line-3-text.png" "$E2E_WORK/resumed-text.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the second start does not show the bookmarked line on top ($differing pixels differ)"
[ "$(count_bookmarks "$database" "$book" 3)" -eq 1 ] || fail "the second start changed the bookmarks"
cmp -s "$book" "$E2E_WORK/book-before" || fail "the book was changed at the second start"
echo "book on the command line: passed"
