#!/usr/bin/env bash
# Damaged books: a pipe and binary data named .txt, and broken rich text (an unfinished
# document, a group nested two hundred thousand deep, a picture that claims two gigabytes,
# escapes out of range). The pipe is refused with a message; the others either open or are
# refused with a message. The program never crashes, a good book opens afterwards at its
# bookmark, and the database keeps every record it held, byte for byte, with the new
# bookmark behind them.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"

start_display
fresh_home
book="$XDG_DOCUMENTS_DIR/Рассказ.rtf"
cp "$TEST_DATA/story-richedit.rtf" "$book"
database="$XDG_DOCUMENTS_DIR/закладки.trdb"
{
    header_bytes 0 0 0 800 600 "DejaVu Sans" 11 0 -16777208 -16777201
    record_bytes "/книги/другая.txt" 1 3
    record_bytes "$book" 1 2
} >"$database"
keep_records "$database" "$E2E_WORK/kept"

mkfifo "$XDG_DOCUMENTS_DIR/канал.txt"
noise_bytes 20000 5 >"$XDG_DOCUMENTS_DIR/двоичный.txt"
{ printf '{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 Начало '; noise_bytes 3000 6; } \
    >"$XDG_DOCUMENTS_DIR/недописанный.rtf"
{ printf '{\\rtf1 '; head -c 200000 /dev/zero | tr '\0' '{'; printf 'глубоко'; } >"$XDG_DOCUMENTS_DIR/вложенный.rtf"
printf '{\\rtf1 {\\pict\\wmetafile8\\bin2147483647 abc}}' >"$XDG_DOCUMENTS_DIR/картинка.rtf"
printf '{\\rtf1\\uc99999 \\u99999999999 \\u-99999\\'"'"'zz\\'"'"'\\fs-2147483648\\f99999999 x\\par}' \
    >"$XDG_DOCUMENTS_DIR/экраны.rtf"

# F2 and the name; then either the caption names the book, or a message is shown, which
# is closed. Sets outcome to "opened" or "refused".
try_book() {
    local name=$1 path="$XDG_DOCUMENTS_DIR/$1" caption id message tries=0
    caption="^$(regex_quote "[$path] - закладки")\$"
    focus "$MAIN_WINDOW"
    keys F2
    choose_in_open_dialog "$name"
    while :; do
        kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || fail "the program ended while opening $name"
        if xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --name "$caption" >/dev/null 2>&1; then
            outcome=opened
            return
        fi
        for id in $(other_dialogs "$MAIN_WINDOW"); do
            message=$(xdotool getwindowname "$id")
            echo "$name: a message \"$message\"" >&2
            focus "$id"
            keys Return
            wait_window_gone "^$(regex_quote "$message")\$"
            outcome=refused
            return
        done
        tries=$((tries + 1))
        [ $tries -le 200 ] || fail "opening $name ended neither with the book nor with a message"
        sleep 0.1
    done
}

start_program "$database"
try_book канал.txt
[ "$outcome" = refused ] || fail "a pipe named .txt was read as a book"
for name in двоичный.txt недописанный.rtf вложенный.rtf картинка.rtf экраны.rtf; do
    try_book "$name"
    echo "$name: $outcome"
done
try_book "$(basename "$book")"
[ "$outcome" = opened ] || fail "the good book did not open after the damaged ones"
focus "$MAIN_WINDOW"
keys Down
add_bookmark "$database" "$book" 3 || fail "no bookmark in the good book"
close_program

expect_live_records_kept "$database" "$E2E_WORK/kept"
record_bytes "$book" 1 3 | cmp -s - <(tail -c +$((104 + 2 * 228 + 1)) "$database") ||
    fail "the new bookmark is not the third record and the last"
echo "damaged books: passed"
