#!/usr/bin/env bash
# A .trdb path on the command line is the database in use, however it arrives: as one
# argument (quoted because of the blank in it), as two arguments (unquoted, even with two
# blanks in a row, which the shell turns into one), and with the double quotes still in
# it. Each run adds one bookmark; all of them land in that file and none elsewhere.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"

start_display
fresh_home

folder="$E2E_WORK/Мои книги"
mkdir -p "$folder"
database="$folder/ivan.trdb"
book="$XDG_DOCUMENTS_DIR/Рассказ.txt"
cp "$TEST_DATA/story.txt" "$book"
default_database="$XDG_DOCUMENTS_DIR/$(id -un).trdb"

# One run: the book through F2 (it resumes at its first bookmark), a number of lines down,
# a bookmark at the line reached, close.
run_with() {
    local steps=$1 line=$2 step
    shift 2
    start_program "$@"
    open_book_by_f2 "$(basename "$book")" "$book" "$database"
    for ((step = 0; step < steps; step++)); do keys Down; done
    add_bookmark "$database" "$book" "$line" || fail "no bookmark written with the arguments: $*"
    close_program
}

run_with 3 3 "$database"
[ "$(stat -c %s "$database")" -eq $((104 + 228)) ] || fail "the first run left $(stat -c %s "$database") bytes"

# shellcheck disable=SC2086  # split on purpose, as an unquoted command line arrives
run_with 1 4 $E2E_WORK/Мои  книги/ivan.trdb
run_with 2 5 "\"$database\""

{ record_bytes "$book" 1 3; record_bytes "$book" 1 4; record_bytes "$book" 1 5; } >"$E2E_WORK/expected"
tail -c +105 "$database" | cmp -s - "$E2E_WORK/expected" || fail "the records are not the bookmarks at lines 3, 4 and 5"
[ ! -e "$default_database" ] || fail "the default database was made although a path was given"
[ "$(find "$E2E_WORK" -name '*.trdb' | wc -l)" -eq 1 ] || fail "other databases: $(find "$E2E_WORK" -name '*.trdb')"
echo "database on the command line: passed"
