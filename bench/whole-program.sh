#!/usr/bin/env bash
# The whole program against a peer reader, as a user sees them, under Xvfb in a fresh home
# for every run: Folivant opens the book through F2 and the open dialog, timed from the
# Return that confirms the name to the first of two identical pictures of its window
# that show text, and started with the book on its command line, timed as the peer is;
# FBReader (Debian's fbreader) is started with the same book on its command
# line, timed from its start to the first of two identical pictures of text. Five cold
# runs of each (a new process and a new home each time), medians, and their ratio.
#   bench/whole-program.sh BUILD_DIR [RUNS]
# With E2E_SCREENSHOTS set to a folder, each picture taken as stable goes there, named by
# the book, the program and the run.
# It reads the books bench/run-benchmarks.sh generates into BUILD_DIR/bench/books.
set -euo pipefail
build_dir=$(cd "${1:?usage: $0 BUILD_DIR [RUNS]}" && pwd)
runs=${2:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
books="$build_dir/bench/books"
export FOLIVANT="$build_dir/src/ui/folivant"
export CLOSE_WINDOW=/bin/true  # the programs are ended, not closed
export CYRILLIC_KEYS=/bin/true  # the names typed are Latin
[ -x "$FOLIVANT" ] || { echo "no program at $FOLIVANT" >&2; exit 1; }
command -v fbreader >/dev/null || { echo "fbreader is not installed (scripts/install-deps.sh bench)" >&2; exit 1; }
source "$source_dir/tests/e2e/support/session.bash"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Whether a picture (an xwd file) shows text in its middle: a share of dark pixels there
# that mostly goes when every dark area is thinned by a pixel, as thin strokes do and a
# solid box (a "loading" sign) does not.
shows_text() {
    local shares
    shares=$(convert "xwd:$1" -gravity center -crop 70%x40%+0+0 +repage -colorspace gray -threshold 50% -negate \
        \( +clone -morphology Erode Square:1 \) -format '%[fx:mean] ' info: 2>/dev/null || echo 0 0)
    awk -v shares="$shares" 'BEGIN { split(shares, s, " "); exit !(s[1] > 0.02 && s[2] < s[1] / 4) }'
}

# Takes pictures of window WINDOW until two in a row are the same, show text and are not
# the picture BEFORE (an md5 sum: what the window showed before, the open dialog over it);
# sets stable to the time (ms) when the first of them was taken. LABEL names the picture.
first_stable_text() {
    local window=$1 label=$2 before=${3:-} previous="" previousTime=0 taken sum tries=0
    while :; do
        taken=$(now_ms)
        if xwd -id "$window" -silent >"$E2E_WORK/frame.xwd" 2>/dev/null; then
            sum=$(md5sum <"$E2E_WORK/frame.xwd")
            if [ "$sum" = "$previous" ] && [ "$sum" != "$before" ] && shows_text "$E2E_WORK/frame.xwd"; then
                [ -z "${E2E_SCREENSHOTS:-}" ] || convert "xwd:$E2E_WORK/frame.xwd" "$E2E_SCREENSHOTS/$label.png"
                stable=$previousTime
                return
            fi
            [ "$sum" = "$previous" ] || { previous=$sum; previousTime=$taken; }
        fi
        tries=$((tries + 1))
        [ $tries -le 3000 ] || fail "no stable text in window $window"
    done
}

end_program() {
    kill "$E2E_PROGRAM_PID" 2>/dev/null || true
    wait "$E2E_PROGRAM_PID" 2>/dev/null || true
    E2E_PROGRAM_PID=
}

new_home() {
    rm -rf "$E2E_WORK/home"
    fresh_home
}

# One cold open of the book in Folivant; sets elapsed to its milliseconds.
time_folivant() {
    local book=$1 name dialog start before
    : >"$E2E_WORK/program.log"
    name=$(basename "$book")
    new_home
    cp "$book" "$XDG_DOCUMENTS_DIR/$name"
    start_program
    keys F2
    dialog=$(wait_window "^Открыть\$")
    focus "$dialog"
    xdotool type --delay 20 "$name"
    sleep 0.5
    before=$(xwd -id "$MAIN_WINDOW" -silent | md5sum)
    start=$(now_ms)
    xdotool key Return
    first_stable_text "$MAIN_WINDOW" "$name-folivant-$run" "$before"
    elapsed=$((stable - start))
    end_program
}

# One cold start of Folivant with the book on its command line, timed as FBReader is: from
# the start to the first of two identical pictures of text; sets elapsed to its milliseconds.
time_folivant_named() {
    local book=$1 name start
    : >"$E2E_WORK/program.log"
    name=$(basename "$book")
    new_home
    cp "$book" "$XDG_DOCUMENTS_DIR/$name"
    start=$(now_ms)
    "$FOLIVANT" "$XDG_DOCUMENTS_DIR/$name" >>"$E2E_WORK/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    MAIN_WINDOW=$(wait_window "Folivant")
    first_stable_text "$MAIN_WINDOW" "$name-folivant-named-$run"
    elapsed=$((stable - start))
    end_program
}

# One cold start of FBReader with the book; sets elapsed to its milliseconds.
time_fbreader() {
    local book=$1 start window
    : >"$E2E_WORK/program.log"
    new_home
    start=$(now_ms)
    fbreader "$book" >>"$E2E_WORK/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    # Its main window, the one the window manager frames: the popup it shows first in a
    # fresh home ("Upgrading to the new version. Please, wait...") is not framed.
    window=$(wait_other_window)
    first_stable_text "$window" "$(basename "$book")-fbreader-$run"
    elapsed=$((stable - start))
    end_program
}

median() { tr ' ' '\n' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# One line of results: BOOK, where Folivant's time starts (FROM), TARGET, Folivant's times,
# FBReader's times.
report() {
    awk -v book="$1" -v from="$2" -v target="$3" -v a="$4" -v b="$5" \
        -v ours="$(echo $4 | median)" -v theirs="$(echo $5 | median)" 'BEGIN {
        ratio = ours / theirs
        printf "%-28s from %-6s Folivant %6d ms  FBReader %6d ms  ratio %5.2f  target %4.2f  %s\n", book, from, ours,
            theirs, ratio, target, ratio <= target ? "met" : "NOT MET"
        printf "%-28s runs: Folivant%s, FBReader%s\n", "", a, b
    }'
}

start_display
echo "the whole program under Xvfb against FBReader, median of $runs cold runs"
# Each book with its targets for Folivant's time from the Return and from its start.
for row in "book-3mb-zipf-cp1251.txt 0.5 0.5" "book-30mb-zipf-utf8.txt 1.0 0.5" "book-3mb-zipf.epub 1.0 0.5"; do
    set -- $row
    folivant_times="" named_times="" fbreader_times=""
    for ((run = 0; run < runs; run++)); do
        time_folivant "$books/$1"
        folivant_times+=" $elapsed"
        time_folivant_named "$books/$1"
        named_times+=" $elapsed"
        time_fbreader "$books/$1"
        fbreader_times+=" $elapsed"
    done
    report "$1" Return "$2" "$folivant_times" "$fbreader_times"
    report "$1" start "$3" "$named_times" "$fbreader_times"
done
