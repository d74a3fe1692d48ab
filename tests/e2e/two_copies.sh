#!/usr/bin/env bash
# Two copies of the program on one database, reading the same book: they add bookmarks in
# turn, one of them while a third program holds the file (it says it could not write),
# and both close, each writing its header. Afterwards the file holds exactly the
# bookmarks that either copy reported as written, in the order they were written.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"

start_display
fresh_home
book="$XDG_DOCUMENTS_DIR/Общая книга.txt"
cp "$TEST_DATA/story.txt" "$book"
database="$XDG_DOCUMENTS_DIR/$(id -un).trdb"

# session.bash follows one program; the other copy's pid and window wait here, and the
# copy in use is switched with use_copy. Whatever still runs at the end is stopped.
declare -A copy_pid copy_window
use_copy() {
    E2E_PROGRAM_PID=${copy_pid[$1]}
    MAIN_WINDOW=${copy_window[$1]}
    xdotool windowraise "$MAIN_WINDOW"
    focus "$MAIN_WINDOW"
}
start_copy() {
    start_program
    copy_pid[$1]=$E2E_PROGRAM_PID
    copy_window[$1]=$MAIN_WINDOW
    open_book_by_f2 "$(basename "$book")" "$book" "$database"
}
stop_copies() {
    local pid
    for pid in "${copy_pid[@]}"; do kill "$pid" 2>/dev/null || true; done
    e2e_cleanup
}
trap stop_copies EXIT

start_copy first
start_copy second

# Each copy stands on its own line and moves one line down after each of its bookmarks;
# the second starts twenty lines further.
declare -A line=([first]=0 [second]=20)
written=()
bookmark_in() {
    use_copy "$1"
    if add_bookmark "$database" "$book" "${line[$1]}"; then
        written+=("${line[$1]}")
    else
        echo "the $1 copy reported that line ${line[$1]} was not written" >&2
    fi
    keys Down
    line[$1]=$((line[$1] + 1))
}
use_copy second
for ((step = 0; step < 20; step++)); do keys Down; done

for round in 1 2 3; do
    bookmark_in first
    bookmark_in second
done

# A third program holds the file (an exclusive lock, as the copies take it) while the
# first copy adds a bookmark: it must say so, and leave nothing behind.
flock "$database" -c "until [ -e '$E2E_WORK/release' ]; do sleep 0.05; done" &
holder=$!
until ! flock -n "$database" true; do sleep 0.05; done
count=${#written[@]}
bookmark_in first
[ ${#written[@]} -eq "$count" ] || fail "a bookmark was reported as written while the file was held"
touch "$E2E_WORK/release"
wait "$holder"
bookmark_in second
bookmark_in first

use_copy first
close_program
use_copy second
close_program

for written_line in "${written[@]}"; do record_bytes "$book" 1 "$written_line"; done >"$E2E_WORK/expected"
tail -c +105 "$database" | cmp -s - "$E2E_WORK/expected" ||
    fail "the records are not the bookmarks reported as written, lines ${written[*]}"
[ ${#written[@]} -eq 8 ] || fail "only ${#written[@]} of the eight bookmarks outside the hold were written"
echo "two copies: passed"
