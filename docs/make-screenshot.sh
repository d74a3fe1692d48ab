#!/usr/bin/env bash
# Takes docs/screenshot.png, the README's picture: the real program under Xvfb with a
# Russian rich-text book open, cropped to the main window. Run after a build:
#   docs/make-screenshot.sh [build folder, default build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
export FOLIVANT="$build/src/ui/folivant" CLOSE_WINDOW="$build/tests/e2e/e2e_close_window" \
    CYRILLIC_KEYS="$build/tests/e2e/e2e_cyrillic_keys"
source "$root/tests/e2e/support/session.bash"
source "$root/tests/e2e/support/reader.bash"

start_display
fresh_home
book="$XDG_DOCUMENTS_DIR/Старый дом у реки.rtf"
cp "$root/tests/data/story-richedit.rtf" "$book"
database="$XDG_DOCUMENTS_DIR/книги.trdb"
# The window's place and size, the viewer's font and a paper-coloured background
# (0x00BBGGRR), as a reader would have left them.
header_bytes 0 0 0 860 560 "DejaVu Serif" 12 0 -16777208 $((0xE6F3FA)) >"$database"

start_program "$database"
open_book_by_f2 "$(basename "$book")" "$book" "$database"
sleep 0.5
window_shot "$E2E_WORK/window.png"
convert "$E2E_WORK/window.png" -colors 96 -strip "$root/docs/screenshot.png"
close_program
echo "docs/screenshot.png: $(stat -c %s "$root/docs/screenshot.png") bytes"
