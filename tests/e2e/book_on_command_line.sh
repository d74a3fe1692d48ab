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

# A long book (over 500,000 characters, which the viewer lays out again only once a new
# width has settled) named at the first start in a new home is laid out at the width of the
# framed window: what the window first shows with the text stays, the line count in the
# status bar too, and does not change a moment later.
rm -rf "$HOME"
fresh_home
long_book="$XDG_DOCUMENTS_DIR/Длинная повесть.txt"
for ((i = 0; i < 320; i++)); do cat "$TEST_DATA/story.txt"; done >"$long_book"
"$FOLIVANT" "$long_book" >>"$E2E_WORK/program.log" 2>&1 &
E2E_PROGRAM_PID=$!
# Pictures of the window one after another for a second and a half from its appearance,
# which is looked for without a pause: the text may change within 150 ms.
MAIN_WINDOW=
for ((tries = 0; tries < 2000 && ${#MAIN_WINDOW} == 0; tries++)); do
    MAIN_WINDOW=$(xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --class folivant 2>/dev/null | head -n 1 || true)
done
[ -n "$MAIN_WINDOW" ] || fail "the long book's window did not appear"
frames=$E2E_WORK/frames
mkdir "$frames"
deadline=$(($(date +%s%N) / 1000000 + 1500))
for ((i = 100; $(date +%s%N) / 1000000 < deadline; i++)); do
    xwd -id "$MAIN_WINDOW" -silent >"$frames/$i.xwd" 2>/dev/null || rm -f "$frames/$i.xwd"
done
wait_book_caption "$long_book" "$database"
close_program
# Whether a picture shows text in the viewer: dark pixels below the bars, left of the scroll bar.
shows_text() {
    [ "$(convert "xwd:$1" -crop 560x200+10+60 +repage -colorspace Gray -threshold 50% -negate \
        -format '%[fx:mean > 0.02]' info:)" = 1 ]
}
last=$(ls "$frames" | sort -n | tail -n 1)
shows_text "$frames/$last" || fail "the long book's text is not shown"
final=$(md5sum <"$frames/$last")
shown=0
for frame in $(ls "$frames" | sort -n); do
    shows_text "$frames/$frame" || continue
    shown=$((shown + 1))
    [ "$(md5sum <"$frames/$frame")" = "$final" ] || fail "the window changed after it first showed the long book's text"
done
[ "$shown" -gt 1 ] || fail "the long book's text was shown in no more than one picture"

echo "book on the command line: passed"
