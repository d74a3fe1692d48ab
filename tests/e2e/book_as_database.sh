#!/usr/bin/env bash
# What a user tries first: a book named on the command line (as «Open with» in a file
# manager does) where the database belongs. The program says so once, at start; the book
# then opens and reads as any book, a bookmark is refused with the write failure, the
# close says nothing, and the book is byte for byte as it was, with no database made.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"

start_display
fresh_home

book="$XDG_DOCUMENTS_DIR/Рассказ.txt"
cp "$TEST_DATA/story.txt" "$book"
cp "$book" "$E2E_WORK/book-before"

start_program "$book"
box=$(wait_window "^Ошибка :\$")
snapshot told
focus "$box"
keys Return
wait_window_gone "^Ошибка :\$"

open_book_by_f2 "$(basename "$book")" "$book" "$book"
keys Down Down Down
if add_bookmark "$book" "$book" 3; then fail "a bookmark was written into the book"; fi
close_program

cmp -s "$book" "$E2E_WORK/book-before" || fail "the book named as the database was changed"
[ -z "$(find "$HOME" -name '*.trdb')" ] || fail "a database was made: $(find "$HOME" -name '*.trdb')"
echo "book as database: passed"
