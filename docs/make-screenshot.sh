#!/usr/bin/env bash
# Takes the README's pictures from the real program under Xvfb, each cropped to the main
# window: docs/screenshot.png with a Russian rich-text book open, docs/screenshot-fb2.png
# with a FictionBook book at a chapter that holds a heading, an epigraph, a picture and a
# poem. Run after a build:
#   docs/make-screenshot.sh [build folder, default build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
export FOLIVANT="$build/src/ui/folivant" CLOSE_WINDOW="$build/tests/e2e/e2e_close_window" \
    CYRILLIC_KEYS="$build/tests/e2e/e2e_cyrillic_keys"
source "$root/tests/e2e/support/session.bash"
source "$root/tests/e2e/support/reader.bash"

# Opens the fixture as name in a fresh home with the window's place and size, the viewer's
# font and a paper-coloured background (0x00BBGGRR), as a reader would have left them;
# goes down lines lines and takes the picture.
shot() {
    local fixture=$1 name=$2 width=$3 height=$4 lines=$5 picture=$6
    fresh_home
    local book="$XDG_DOCUMENTS_DIR/$name"
    cp "$root/tests/data/$fixture" "$book"
    local database="$XDG_DOCUMENTS_DIR/книги.trdb"
    header_bytes 0 0 0 "$width" "$height" "DejaVu Serif" 12 0 -16777208 $((0xE6F3FA)) >"$database"
    start_program "$database"
    open_book_by_f2 "$name" "$book" "$database"
    for ((i = 0; i < lines; i++)); do keys Down; done
    sleep 0.5
    window_shot "$E2E_WORK/window.png"
    convert "$E2E_WORK/window.png" -colors 96 -strip "$picture"
    close_program
    echo "$picture: $(stat -c %s "$picture") bytes"
}

start_display
shot story-richedit.rtf "Старый дом у реки.rtf" 860 560 0 "$root/docs/screenshot.png"
shot every-element-utf8.fb2 "Старый дом у реки.fb2" 860 640 6 "$root/docs/screenshot-fb2.png"
