#!/usr/bin/env bash
# The whole program against a peer reader, as a user sees them, under Xvfb in a fresh home
# for every run: Folivant opens the book through F2 and the open dialog, timed from the
# Return that confirms the name to the first of two identical pictures of its window
# that show text, and started with the book on its command line, timed as the peer is;
# FBReader (Debian's fbreader) is started with the same book on its command
# line, timed from its start to the first of two identical pictures of text. Five cold
# runs of each (a new process and a new home each time), medians, and their ratio; and the
# peak resident memory of both programs started with the book named, read half a second
# after the text stood still. The targets depend on the cores the programs may use: with
# CORES set to a list of cores (CORES=0,1) both programs run on those alone (taskset),
# the X server and the timing as they are; those of 8 cores or more, of 2, none between.
#   [CORES=LIST] bench/whole-program.sh BUILD_DIR [RUNS]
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

# With CORES set, each program starts through a script that puts it on those cores (exec:
# the process keeps its id, by which it is ended and its memory read).
fbreader=$(command -v fbreader)
if [ -n "${CORES:-}" ]; then
    pinned="$E2E_WORK/pinned"
    mkdir "$pinned"
    for program in FOLIVANT fbreader; do
        printf '#!/bin/sh\nexec taskset -c %q %q "$@"\n' "$CORES" "${!program}" >"$pinned/$program"
        chmod +x "$pinned/$program"
        printf -v "$program" %s "$pinned/$program"
    done
fi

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
# A picture found to show no text is not looked at again (that takes tens of milliseconds),
# so that the pictures follow each other closely while the window waits for its text.
first_stable_text() {
    local window=$1 label=$2 before=${3:-} previous="" previousTime=0 taken sum tries=0 textless=" "
    while :; do
        taken=$(now_ms)
        if xwd -id "$window" -silent >"$E2E_WORK/frame.xwd" 2>/dev/null; then
            sum=$(md5sum <"$E2E_WORK/frame.xwd")
            sum=${sum%% *}
            if [ "$sum" = "$previous" ] && [ "$sum" != "$before" ] && [[ $textless != *" $sum "* ]]; then
                if shows_text "$E2E_WORK/frame.xwd"; then
                    [ -z "${E2E_SCREENSHOTS:-}" ] || convert "xwd:$E2E_WORK/frame.xwd" "$E2E_SCREENSHOTS/$label.png"
                    stable=$previousTime
                    return
                fi
                textless+="$sum "
            fi
            [ "$sum" = "$previous" ] || { previous=$sum; previousTime=$taken; }
        fi
        tries=$((tries + 1))
        [ $tries -le 3000 ] || fail "no stable text in window $window"
    done
}

# The peak resident memory of the program so far, in KB, half a second after its text
# stood still.
peak_kilobytes() {
    sleep 0.5
    awk '/^VmHWM:/ { print $2 }' "/proc/$E2E_PROGRAM_PID/status"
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
    before=${before%% *}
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
    peak=$(peak_kilobytes)
    end_program
}

# One cold start of FBReader with the book; sets elapsed to its milliseconds.
time_fbreader() {
    local book=$1 start window
    : >"$E2E_WORK/program.log"
    new_home
    start=$(now_ms)
    "$fbreader" "$book" >>"$E2E_WORK/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    # Its main window, the one the window manager frames: the popup it shows first in a
    # fresh home ("Upgrading to the new version. Please, wait...") is not framed.
    window=$(wait_other_window)
    first_stable_text "$window" "$(basename "$book")-fbreader-$run"
    elapsed=$((stable - start))
    peak=$(peak_kilobytes)
    end_program
}

median() { tr ' ' '\n' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# One line of results: BOOK, what is measured (WHAT), TARGET ("-" for none), Folivant's
# figures, FBReader's figures, their unit.
report() {
    awk -v book="$1" -v what="$2" -v target="$3" -v a="$4" -v b="$5" -v unit="$6" \
        -v ours="$(echo $4 | median)" -v theirs="$(echo $5 | median)" 'BEGIN {
        ratio = ours / theirs
        printf "%-28s %-12s Folivant %7d %s  FBReader %7d %s  ratio %5.2f", book, what, ours, unit, theirs, unit, ratio
        if (target == "-") printf "\n"
        else printf "  target %4.2f  %s\n", target, ratio <= target ? "met" : "NOT MET"
        printf "%-28s runs: Folivant%s, FBReader%s\n", "", a, b
    }'
}

cores=$(if [ -n "${CORES:-}" ]; then taskset -c "$CORES" nproc; else nproc; fi)
if [ "$cores" -ge 8 ]; then held=many; elif [ "$cores" -le 2 ]; then held=two; else held=none; fi
start_display
echo "the whole program under Xvfb against FBReader on $cores usable cores, median of $runs cold runs"
# Each book with its targets for Folivant's time from the Return and from its start and for
# its peak memory, on 8 cores or more and on 2 ("-": none; the times from the start are
# not taken for the real text, "skip").
while read -r book return_many start_many return_two start_two memory_target <&3; do
    case $held in
    many) return_target=$return_many start_target=$start_many ;;
    two) return_target=$return_two start_target=$start_two ;;
    none) return_target=- start_target=$([ "$start_many" = skip ] && echo skip || echo -) ;;
    esac
    folivant_times="" named_times="" fbreader_times="" named_peaks="" fbreader_peaks=""
    for ((run = 0; run < runs; run++)); do
        time_folivant "$books/$book"
        folivant_times+=" $elapsed"
        if [ "$start_target" != skip ]; then
            time_folivant_named "$books/$book"
            named_times+=" $elapsed"
            named_peaks+=" $peak"
        fi
        time_fbreader "$books/$book"
        fbreader_times+=" $elapsed"
        fbreader_peaks+=" $peak"
    done
    report "$book" "from Return" "$return_target" "$folivant_times" "$fbreader_times" ms
    [ "$start_target" = skip ] && continue
    report "$book" "from start" "$start_target" "$named_times" "$fbreader_times" ms
    report "$book" "peak memory" "$memory_target" "$named_peaks" "$fbreader_peaks" KB
done 3<<'ROWS'
book-3mb-zipf-cp1251.txt 0.25 0.5 0.5 - 1.2
book-30mb-zipf-utf8.txt 0.25 0.5 0.45 - 1.25
book-3mb-zipf-utf8.fb2 0.5 0.5 0.7 - -
book-3mb-zipf.epub 1.0 0.5 1.0 - -
real-sayings.txt 0.35 skip - skip -
real-sayings-joined.txt 0.35 skip - skip -
real-dialogue.txt 0.35 skip - skip -
real-dialogue-joined.txt 0.35 skip - skip -
real-verse.txt 0.35 skip - skip -
real-verse-joined.txt 0.35 skip - skip -
real-prose.txt 0.35 skip - skip -
real-prose-joined.txt 0.35 skip - skip -
ROWS
