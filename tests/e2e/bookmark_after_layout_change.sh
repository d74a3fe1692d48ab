#!/usr/bin/env bash
# A bookmark keeps its text when the layout changes, as a new user meets it: a bookmark made
# in the middle of a paragraph of a real book in a wide window; the window then narrower (the
# header as a smaller screen leaves it); the book opened again with F2 shows the bookmarked
# text on the top line, while the database keeps the line as it was written; so does a start
# at scale factor 2. Without the companion file of anchors the same opening shows other text:
# the record's line alone.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"

start_display
fresh_home

book="$XDG_DOCUMENTS_DIR/Рассказ.txt"
cp "$TEST_DATA/story.txt" "$book"
database="$XDG_DOCUMENTS_DIR/$(id -un).trdb"
header_bytes 0 100 100 1000 600 "DejaVu Sans" 10 0 -16777208 -16777201 >"$database"

# The viewer's top line, and the start of it, in grey.
top_line() { convert "$1" -crop 600x16+2+28 +repage -colorspace Gray "$2"; }
top_line_start() { convert "$1" -crop 110x16+2+28 +repage -colorspace Gray "$2"; }
# How well the words of the second picture fit the first where they fit best, as the
# normalized root mean square of the differences: about 0.16 where the same words stand on
# the line (their glyphs fall on other fractions of a pixel there), 0.25 and more elsewhere.
misfit() {
    local result
    result=$(compare -metric RMSE -dissimilarity-threshold 1 -subimage-search "$1" "$2" null: 2>&1 || true)
    sed -n 's/^[0-9.]* (\([0-9.]*\)).*/\1/p' <<<"$result"
}
fits() { awk -v misfit="$1" 'BEGIN { exit !(misfit != "" && misfit < 0.21) }'; }

start_program
open_book_by_f2 "$(basename "$book")" "$book" "$database"
# Line 18 of the wide window begins a sentence in the middle of a paragraph: «Запоминай строку…
keys $(printf 'Down %.0s' $(seq 18))
window_shot "$E2E_WORK/wide.png"
top_line_start "$E2E_WORK/wide.png" "$E2E_WORK/wide-top.png"
add_bookmark "$database" "$book" 18 || fail "the bookmark was not written"
close_program
[ -s "$database-anchors" ] || fail "no companion file beside the database"

# The window 640 pixels wide, as a smaller screen would have kept it.
int_bytes 640 | dd of="$database" bs=1 seek=12 conv=notrunc status=none
start_program
open_book_by_f2 "$(basename "$book")" "$book" "$database"
window_shot "$E2E_WORK/narrow.png"
top_line "$E2E_WORK/narrow.png" "$E2E_WORK/narrow-top.png"
close_program
fit=$(misfit "$E2E_WORK/narrow-top.png" "$E2E_WORK/wide-top.png")
echo "the bookmarked words on the top line after the narrowing: misfit $fit"
fits "$fit" || fail "after the window was narrowed the bookmarked text is not on the top line ($fit)"
[ "$(count_bookmarks "$database" "$book" 18)" -eq 1 ] || fail "the record does not keep the line as written"

# The same database at scale factor 2, on a screen of 640 × 512 device-independent pixels:
# the header's window of 1000 comes back 640 wide, and the top line is the one the narrow
# window showed (the picture halved to compare it).
int_bytes 1000 | dd of="$database" bs=1 seek=12 conv=notrunc status=none
export QT_SCALE_FACTOR=2
start_program
open_book_by_f2 "$(basename "$book")" "$book" "$database"
window_shot "$E2E_WORK/scaled.png"
close_program
unset QT_SCALE_FACTOR
convert "$E2E_WORK/scaled.png" -crop 1200x32+4+56 +repage -resize 50% -colorspace Gray "$E2E_WORK/scaled-top.png"
convert "$E2E_WORK/narrow.png" -crop 600x16+2+44 +repage -colorspace Gray "$E2E_WORK/narrow-second.png"
top=$(misfit "$E2E_WORK/scaled-top.png" "$E2E_WORK/narrow-top.png")
second=$(misfit "$E2E_WORK/scaled-top.png" "$E2E_WORK/narrow-second.png")
echo "at scale factor 2 the top line against the narrow window's top line: misfit $top, its second: $second"
awk -v top="$top" -v second="$second" 'BEGIN { exit !(top != "" && second != "" && top + 0.05 < second) }' ||
    fail "at scale factor 2 the bookmarked text is not on the top line ($top against $second)"

# The same without the anchors: the record's line, other text.
rm "$database-anchors"
int_bytes 640 | dd of="$database" bs=1 seek=12 conv=notrunc status=none
start_program
open_book_by_f2 "$(basename "$book")" "$book" "$database"
window_shot "$E2E_WORK/no-anchors.png"
top_line "$E2E_WORK/no-anchors.png" "$E2E_WORK/no-anchors-top.png"
close_program
fit=$(misfit "$E2E_WORK/no-anchors-top.png" "$E2E_WORK/wide-top.png")
echo "the same words on the record's own line: misfit $fit"
! fits "$fit" ||
    fail "the record's line alone shows the same text ($fit): the walk proves nothing about the anchors"
echo "bookmark after a layout change: passed"
