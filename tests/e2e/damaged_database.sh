#!/usr/bin/env bash
# Damaged databases given on the command line: random bytes (header and records), a
# record cut short at the end, a length byte of 255 in a record's name and in the header's
# font name. With each the program starts, opens a book, adds a bookmark, shows the book
# shelf and closes without a crash; every live record that was in the file is still there
# byte for byte, and the new bookmark stands at a record's place (a free slot or the end).
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"

start_display
fresh_home
book="$XDG_DOCUMENTS_DIR/Рассказ.txt"
cp "$TEST_DATA/story.txt" "$book"

# One run on the given database: the book resumes at the given line, one line down, a
# bookmark, the shelf shown and closed, the program closed.
walk_damaged() {
    local database=$1 resume=$2 kept="$E2E_WORK/kept-$(basename "$1")" size
    keep_records "$database" "$kept"
    size=$(stat -c %s "$database")
    start_program "$database"
    open_book_by_f2 "$(basename "$book")" "$book" "$database"
    snapshot "$(basename "$database" .trdb)"
    keys Down
    add_bookmark "$database" "$book" $((resume + 1)) || fail "$database: the bookmark was not written"
    keys ctrl+a
    focus "$(wait_window "^Книги, которые открывались ранее :\$")"
    keys Escape
    wait_window_gone "^Книги, которые открывались ранее :\$"
    close_program
    expect_live_records_kept "$database" "$kept"
    expect_whole_layout "$database"
    [ "$(stat -c %s "$database")" -le $((size - (size - 104) % 228 + 228)) ] ||
        fail "$database: more than one record added"
}

# Random bytes: six records' worth and a piece; the header is noise too.
for seed in 1 2 3; do
    noise_bytes $((104 + 228 * 6 + 100)) "$seed" >"$E2E_WORK/noise-$seed.trdb"
    walk_damaged "$E2E_WORK/noise-$seed.trdb" 0
done

# Records of other books, one of this book at line 7, and a record cut off after 100 bytes.
cut="$E2E_WORK/cut.trdb"
record_bytes "/книги/третья.txt" 1 9 >"$E2E_WORK/whole-record"
{
    header_bytes 0 10 10 700 500 "DejaVu Sans" 11 0 -16777208 -16777201
    record_bytes "/книги/другая.txt" 1 3
    record_bytes "$book" 1 7
    head -c 100 "$E2E_WORK/whole-record"
} >"$cut"
walk_damaged "$cut" 7

# Length bytes of 255: a record's name and the header's font name claim more than fits.
long="$E2E_WORK/length-255.trdb"
{
    header_bytes 0 10 10 700 500 "$(printf 'F%.0s' $(seq 64))" 11 0 -16777208 -16777201
    record_bytes "/$(printf 'д%.0s' $(seq 216)).txt" 1 4
    record_bytes "/книги/другая.txt" 1 5
} >"$long"
put_byte "$long" 20 255
put_byte "$long" 104 255
walk_damaged "$long" 0
echo "damaged databases: passed"
