#!/usr/bin/env bash
# The byte-level folders build without Qt: none of their files may include a Qt header or a
# header of the window-facing folders. Prints each offending include; exit status 1 if any.
set -euo pipefail
cd "$(dirname "$0")/../src"
byte_level=(platform core database)
window_facing='core/window|database/window|settings|viewer|ui'
status=0
for folder in "${byte_level[@]}"; do
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -e "$file" ] || continue
        if grep -nH -E "^\s*#\s*include\s*(<Q|\"($window_facing)/)" "$file"; then status=1; fi
    done
done
[ "$status" -eq 0 ] || echo "Byte-level code (src/{$(IFS=,; echo "${byte_level[*]}")}) must not include Qt or window-facing headers." >&2
exit "$status"
