# Steps of a reader's session, on top of session.bash (source that first): opening a book
# through F2, adding a bookmark through Ctrl+Ins, the options as the registry store file
# holds them, pictures of the main window and what they show, and the records of a
# database compared with what they were.

# The text as an extended regular expression that matches only itself.
regex_quote() { printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g'; }

# Waits for the main window's caption "[book] - title" of the given book and database.
wait_book_caption() {
    local book=$1 database=$2 title
    title=$(basename "$database"); title=${title%.*}
    wait_window "^$(regex_quote "[$book] - $title")\$" >/dev/null
}

# Types a name into the open dialog (which has just been asked for) and presses Return,
# until the dialog closes. Typing goes again when it stays: xdotool may lose letters that
# the keyboard map lacks (it maps them for a moment) when the machine is busy, and the
# dialog keeps a name that was typed wrong, perhaps with a warning in front of it.
choose_in_open_dialog() {
    local typed=$1 dialog attempt id tries
    dialog=$(wait_window "^Открыть\$")
    for attempt in 1 2 3 4 5; do
        focus "$dialog"
        keys ctrl+a BackSpace
        xdotool type --delay 40 "$typed"
        keys Return
        for ((tries = 0; tries < 30; tries++)); do
            xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --name "^Открыть\$" >/dev/null 2>&1 || return 0
            sleep 0.1
        done
        echo "the open dialog stayed after \"$typed\" was typed (attempt $attempt)" >&2
        for id in $(other_dialogs "$dialog" "$MAIN_WINDOW"); do
            focus "$id"
            keys Return
        done
    done
    fail "the open dialog did not take \"$typed\""
}

# Opens a book as a user does: F2, the name typed into the open dialog (a bare name is
# looked for in the folder the dialog starts in), Return; waits until the caption names
# the book. Arguments: what to type, the book's full path, the database in use.
open_book_by_f2() {
    local typed=$1 book=$2 database=$3
    focus "$MAIN_WINDOW"
    keys F2
    choose_in_open_dialog "$typed"
    wait_book_caption "$book" "$database"
    focus "$MAIN_WINDOW"
}

# The number of live records in the database that hold exactly this book and line.
count_bookmarks() {
    local database=$1 book=$2 line=$3 count=0 offset size
    record_bytes "$book" 1 "$line" >"$E2E_WORK/wanted-record"
    size=$(stat -c %s "$database" 2>/dev/null || echo 0)
    for ((offset = 104; offset + 228 <= size; offset += 228)); do
        if tail -c +$((offset + 1)) "$database" | head -c 228 | cmp -s - "$E2E_WORK/wanted-record"; then
            count=$((count + 1))
        fi
    done
    echo "$count"
}

# Adds a bookmark at the reading position through the bookmarks dialog (Ctrl+Ins, then a
# click on "Создать", the dialog's button at 115, 135 of 96 × 36: the keyboard focus in the
# dialog is where the last showing left it) and closes the dialog.
# Waits until either the record is in the database or the program reports a failure; the
# failure's box is closed. Returns 0 when the program wrote the bookmark, 1 when it said
# it could not. Arguments: the database, the book, the line the reader stands on.
add_bookmark() {
    local database=$1 book=$2 line=$3 before tries=0 result dialog
    before=$(count_bookmarks "$database" "$book" "$line")
    focus "$MAIN_WINDOW"
    keys ctrl+Insert
    dialog=$(wait_window "^Закладки в данной книге:\$")
    focus "$dialog"
    xdotool mousemove --window "$dialog" 163 153 click 1
    while :; do
        if xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --name "^Ошибка :\$" >/dev/null 2>&1; then
            focus "$(wait_window "^Ошибка :\$")"
            keys Return
            wait_window_gone "^Ошибка :\$"
            result=1
            break
        fi
        if [ "$(count_bookmarks "$database" "$book" "$line")" -gt "$before" ]; then
            result=0
            break
        fi
        tries=$((tries + 1))
        [ $tries -le 100 ] || fail "neither a bookmark at line $line nor a failure after \"Создать\""
        sleep 0.1
    done
    focus "$(wait_window "^Закладки в данной книге:\$")"
    keys Escape
    wait_window_gone "^Закладки в данной книге:\$"
    focus "$MAIN_WINDOW"
    return $result
}

# The text of one value of the options key in the registry store file, empty when missing.
registry_file() { echo "$XDG_CONFIG_HOME/Folivant/HKEY_CURRENT_USER.reg"; }
registry_value() {
    sed -n "s/^\"$1\"=\"\\(.*\\)\"\$/\\1/p" "$(registry_file)" 2>/dev/null
}
expect_registry_value() {
    local value
    value=$(registry_value "$1")
    [ "$value" = "$2" ] || fail "the stored option \"$1\" is \"$value\", expected \"$2\""
}

# A picture of the main window alone, as a PNG file (with E2E_SCREENSHOTS set, a copy
# goes there too). Taken once the window has painted itself: a part that a closed dialog or
# the window manager uncovered is black until the program repaints it (nothing the window
# shows is black over more than its text).
window_shot() {
    local tries=0
    while :; do
        xwd -id "$MAIN_WINDOW" -silent | convert xwd:- "$1" || fail "no picture of the main window"
        awk "BEGIN { exit !($(convert "$1" -colorspace Gray -threshold 0 -negate -format "%[fx:mean]" info:) < 0.3) }" &&
            break
        tries=$((tries + 1))
        [ $tries -le 50 ] || fail "the main window does not paint itself"
        sleep 0.1
    done
    if [ -n "${E2E_SCREENSHOTS:-}" ]; then
        mkdir -p "$E2E_SCREENSHOTS"
        cp "$1" "$E2E_SCREENSHOTS/$(basename "$0" .sh)-$(basename "$1")"
    fi
}

# What the top and the bottom of a picture of the main window show (the scroll bar's column
# at the right is left out). The toolbar's icons are in colour, the menu bar's captions
# and the status panels' texts are dark, an empty viewer is neither.
#   first_colour_row PICTURE: the first row of the top 90 that holds coloured pixels, or
#     "none": a toolbar at the very top starts within a few rows, below a menu bar it
#     starts lower.
#   dark_share PICTURE TOP ROWS: the share (0 to 1) of dark pixels in the rows from TOP.
first_colour_row() {
    local width
    width=$(identify -format %w "$1")
    convert "$1" -crop "$((width - 30))x90+0+0" +repage -colorspace HSL -channel G -separate \
        -threshold 40% -scale "1x90!" txt:- |
        awk -F'[,:]' 'NR > 1 && $0 !~ /gray\(0\)/ && $0 !~ /#000000/ { print $2; found = 1; exit }
                      END { if (!found) print "none" }'
}
dark_share() {
    local width height top=$2 rows=$3
    width=$(identify -format %w "$1"); height=$(identify -format %h "$1")
    [ "$top" -ge 0 ] || top=$((height + top))
    convert "$1" -crop "$((width - 30))x${rows}+0+${top}" +repage -colorspace Gray -negate -threshold 50% \
        -format "%[fx:mean]" info:
}

# Checks which bars a picture of the main window (with an empty viewer) shows.
# Arguments: the picture, then "toolbar", "menu" (menu bar above the toolbar or alone),
# "status" each either "shown" or "hidden".
expect_bars() {
    local picture=$1 toolbar=$2 menu=$3 status=$4 row
    row=$(first_colour_row "$picture")
    case "$toolbar/$menu" in
        shown/hidden) [ "$row" != none ] && [ "$row" -lt 12 ] || fail "toolbar at the top expected, first coloured row $row" ;;
        shown/shown) [ "$row" != none ] && [ "$row" -ge 18 ] || fail "toolbar under a menu bar expected, first coloured row $row" ;;
        hidden/shown)
            [ "$row" = none ] || fail "no toolbar expected, coloured row $row"
            awk "BEGIN { exit !($(dark_share "$picture" 0 24) > 0.01) }" || fail "no menu bar at the top" ;;
        *) fail "toolbar $toolbar and menu bar $menu is no state of the window" ;;
    esac
    if [ "$status" = shown ]; then
        awk "BEGIN { exit !($(dark_share "$picture" -20 20) > 0.01) }" || fail "no status bar text at the bottom"
    else
        awk "BEGIN { exit !($(dark_share "$picture" -20 20) < 0.002) }" || fail "a status bar at the bottom"
    fi
}

# A little-endian signed 32-bit value as four bytes.
int_bytes() {
    local shift
    for shift in 0 8 16 24; do byte $((($1 >> shift) & 255)); done
}

# The 104 bytes of a view header: maximized, left, top, width, height, font name, size,
# bold, text colour, background colour (colours in the Windows encoding), gaps as zeros.
header_bytes() {
    local size
    size=$(printf '%s' "$6" | wc -c)
    byte "$1"; head -c 3 /dev/zero
    int_bytes "$2"; int_bytes "$3"; int_bytes "$4"; int_bytes "$5"
    byte "$size"; printf '%s' "$6"; head -c $((64 - size + 3)) /dev/zero
    int_bytes "$7"; byte "$8"; head -c 3 /dev/zero
    int_bytes "$9"; int_bytes "${10}"
}

# Overwrites one byte of a file at the byte offset.
put_byte() { byte "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# Deterministic bytes that look random: the count and a seed.
noise_bytes() { perl -e 'srand($ARGV[1]); print map { chr(int(rand(256))) } 1 .. $ARGV[0]' "$1" "$2"; }

# Saves the complete records of a database (each 228 bytes from offset 104) as files
# record-<k> in a folder, to compare later with expect_live_records_kept.
keep_records() {
    local database=$1 folder=$2 size offset k=0
    mkdir -p "$folder"
    size=$(stat -c %s "$database")
    for ((offset = 104; offset + 228 <= size; offset += 228)); do
        tail -c +$((offset + 1)) "$database" | head -c 228 >"$folder/record-$k"
        k=$((k + 1))
    done
}

# Every live record kept by keep_records is still at its place, byte for byte. (A free
# slot may have taken a new bookmark.)
expect_live_records_kept() {
    local database=$1 folder=$2 record k
    for record in "$folder"/record-*; do
        [ -e "$record" ] || continue
        k=${record##*-}
        [ "$(od -A n -t u1 -j 223 -N 1 "$record" | tr -d ' ')" != 0 ] || continue
        tail -c +$((104 + 228 * k + 1)) "$database" | head -c 228 | cmp -s - "$record" ||
            fail "record $k of $database changed or is gone"
    done
}

# The file's length leaves no partial piece behind its last complete record: 0, or the
# header and whole records.
expect_whole_layout() {
    local size
    size=$(stat -c %s "$1")
    [ "$size" -eq 0 ] || { [ "$size" -ge 104 ] && [ $(((size - 104) % 228)) -eq 0 ]; } ||
        fail "$1 is $size bytes long, not a header and whole records"
}
