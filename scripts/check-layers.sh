#!/usr/bin/env bash
# The layers point down only. Byte-level folders build without Qt: none of their files may
# include a Qt header or a header of the folders above them. The window logic (src/logic)
# may not include a header of the window (src/ui). The window's classes are the window's:
# no TApp method is defined outside src/ui, and no global pointer to the main window is left.
# Prints each offence; exit status 1 if any.
set -euo pipefail
cd "$(dirname "$0")/../src"
byte_level=(platform core database)
above_byte_level='text|viewer|logic|ui|core/window|database/window'
status=0
offend() { echo "$1" >&2; status=1; }
for folder in "${byte_level[@]}"; do
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -e "$file" ] || continue
        if grep -nH -E "^\s*#\s*include\s*(<Q|\"($above_byte_level)/)" "$file"; then
            offend "Byte-level code ($file) must not include Qt or headers of the layers above it."
        fi
    done
done
while IFS= read -r file; do
    if grep -nH -E '^\s*#\s*include\s*"ui/' "$file"; then
        offend "Window logic ($file) must not include a header of the window (src/ui)."
    fi
done < <(find logic text viewer -name '*.h' -o -name '*.cpp')
if grep -rnH -E '^[A-Za-z].*\bT(App|Opt|ManageBRMK|BookSh)::[A-Za-z]+\(' --include='*.cpp' . | grep -v '^\./ui/'; then
    offend "The window's methods are defined in src/ui only."
fi
if grep -rnH -E '^(extern\s+)?T(App|Opt|ManageBRMK|BookSh)\s*\*\s*[A-Za-z]+\s*(=|;)' --include='*.h' --include='*.cpp' .; then
    offend "No global pointer to a window: the windows belong to the program's state object."
fi
exit "$status"
