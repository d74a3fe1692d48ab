# Shared steps of the end-to-end tests, sourced by each script: a private X display
# (Xvfb on a free display number) with a window manager (openbox), a fresh home folder,
# the program started and closed, waiting for its windows, keys through xdotool, the
# window's frame, and the bytes of the database.
# Everything started here ends when the script ends.

set -euo pipefail

: "${FOLIVANT:?the program to test}"
: "${CLOSE_WINDOW:?the window-closing helper}"
: "${CYRILLIC_KEYS:?the keyboard map helper}"

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/folivant-e2e-XXXXXX")
E2E_XVFB_PID=
E2E_WM_PID=
E2E_PROGRAM_PID=

e2e_cleanup() {
    if [ -n "$E2E_PROGRAM_PID" ] && kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then kill "$E2E_PROGRAM_PID"; fi
    if [ -n "$E2E_WM_PID" ]; then kill "$E2E_WM_PID" 2>/dev/null || true; fi
    if [ -n "$E2E_XVFB_PID" ]; then kill "$E2E_XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE

# With E2E_SCREENSHOTS set to a folder, a picture of the screen goes there as
# <script>-<name>.png; without it, nothing happens.
snapshot() {
    if [ -n "${E2E_SCREENSHOTS:-}" ] && [ -n "${DISPLAY:-}" ]; then
        mkdir -p "$E2E_SCREENSHOTS"
        xwd -root -silent | convert xwd:- "$E2E_SCREENSHOTS/$(basename "$0" .sh)-$1.png" || true
    fi
}

# Stops the test with a message, a snapshot and what the program wrote.
fail() {
    echo "FAILED: $*" >&2
    snapshot failed
    if [ -f "$E2E_WORK/program.log" ]; then
        echo "--- program output:" >&2
        cat "$E2E_WORK/program.log" >&2
    fi
    exit 1
}

# Xvfb chooses a display number nobody uses and tells it through a file descriptor; openbox
# frames the windows there, as a desktop does, with its own configuration (not the user's).
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$E2E_WORK/display" 2>"$E2E_WORK/xvfb.log" &
    E2E_XVFB_PID=$!
    # Should the script be killed outright, the display (and with it the program) goes too.
    (while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "$E2E_XVFB_PID" 2>/dev/null) >/dev/null 2>&1 &
    local tries=0
    until [ -s "$E2E_WORK/display" ]; do
        tries=$((tries + 1))
        [ $tries -le 100 ] || fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.log")"
        sleep 0.1
    done
    export DISPLAY=":$(head -n 1 "$E2E_WORK/display")"
    export QT_QPA_PLATFORM=xcb
    unset XDG_CURRENT_DESKTOP QT_QPA_PLATFORMTHEME
    mkdir -p "$E2E_WORK/wm"
    HOME="$E2E_WORK/wm" XDG_CONFIG_HOME="$E2E_WORK/wm" XDG_CACHE_HOME="$E2E_WORK/wm" XDG_DATA_HOME="$E2E_WORK/wm" \
        openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        tries=$((tries + 1))
        [ $tries -le 100 ] || fail "openbox did not start: $(cat "$E2E_WORK/openbox.log")"
        kill -0 "$E2E_WM_PID" 2>/dev/null || fail "openbox ended: $(cat "$E2E_WORK/openbox.log")"
        sleep 0.1
    done
    # While openbox is connected: the server resets the keyboard map when its last client goes.
    "$CYRILLIC_KEYS" || fail "the Cyrillic letters have no keys"
}

# A home folder of its own, with a documents folder, as on a first start.
fresh_home() {
    export HOME="$E2E_WORK/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_DOCUMENTS_DIR="$HOME/Documents"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_DOCUMENTS_DIR"
}

# Starts the program with the given arguments and sets MAIN_WINDOW to its main window.
start_program() {
    "$FOLIVANT" "$@" >>"$E2E_WORK/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    MAIN_WINDOW=$(wait_window "Folivant")
    focus "$MAIN_WINDOW"
}

# Waits up to 10 seconds for the process to end; fails with the message otherwise.
wait_process_end() {
    local pid=$1 message=$2 tries=0
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -le 100 ] || fail "$message"
        sleep 0.1
    done
}

# Asks the main window to close as its close box does and waits for the program to end.
close_program() {
    "$CLOSE_WINDOW" "$MAIN_WINDOW" || fail "could not ask the main window to close"
    wait_process_end "$E2E_PROGRAM_PID" "the program did not end after its main window was closed"
    wait "$E2E_PROGRAM_PID" || fail "the program ended with status $?"
    E2E_PROGRAM_PID=
}

# The id of the first visible window of the program whose name matches the pattern (an
# extended regular expression), waiting up to 20 seconds for it.
wait_window() {
    local pattern=$1 tries=0 id
    while :; do
        id=$(xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --name "$pattern" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
        kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || fail "the program ended while waiting for a window \"$pattern\""
        tries=$((tries + 1))
        [ $tries -le 200 ] || fail "no window \"$pattern\" appeared"
        sleep 0.1
    done
    echo "$id"
}

# Waits until no visible window of the program matches the pattern.
wait_window_gone() {
    local pattern=$1 tries=0
    while xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --name "$pattern" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -le 200 ] || fail "the window \"$pattern\" did not close"
        sleep 0.1
    done
}

# The program's visible windows that the window manager frames (dialogs and messages), other
# than the given ones. Popups such as the open dialog's completer list bypass the window
# manager and may outlive their dialog by a moment under load; they are left out.
other_dialogs() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --name "" 2>/dev/null || true); do
        case " $* " in *" $id "*) continue ;; esac
        [[ $(xwininfo -id "$id" 2>/dev/null || true) == *"Override Redirect State: no"* ]] && echo "$id"
    done
    return 0
}

# The id of a framed window of the program other than the given ones (a dialog without a
# caption of its own), waiting for it.
wait_other_window() {
    local tries=0 id
    while :; do
        id=$(other_dialogs "$@" | head -n 1)
        [ -z "$id" ] || { echo "$id"; return; }
        tries=$((tries + 1))
        [ $tries -le 200 ] || fail "no new window appeared"
        sleep 0.1
    done
}

# Makes the window the active one, as a click on it would: through the window manager, which
# would otherwise give the focus where it thinks fit after a window of the program maps or
# unmaps; then waits until it holds the keyboard focus.
focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    xdotool windowfocus --sync "$1"
}

# The bounds of the window manager's frame around a window, "X Y WIDTH HEIGHT" in screen
# pixels: the ancestor of the window that is a child of the root window (the window itself
# when nothing frames it).
frame_geometry() {
    local window=$1 parent root info
    while :; do
        info=$(xwininfo -tree -id "$window") || fail "no window $window"
        root=$(sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
        parent=$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
        [ "$parent" != "$root" ] || break
        window=$parent
    done
    xwininfo -id "$window" | awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { printf "%d %d %d %d\n", x, y, w, h }'
}

# Key names as xdotool knows them (Down, Tab, space, ctrl+Insert, ...), one after another.
keys() {
    xdotool key --delay 60 "$@"
    sleep 0.3
}

# One byte of the given value.
byte() { printf "\\$(printf '%03o' "$1")"; }

# The bytes of one database record as the program writes it: the length byte and the name,
# zeros up to the in-use byte at 223, the line in four bytes, little-endian. The name is in
# Windows-1251 where all its characters have a place there and those bytes do not read as
# other UTF-8, else as it is.
record_bytes() {
    local name=$1 inUse=$2 line=$3 size shift stored
    if stored=$(printf '%s' "$name" | iconv -f UTF-8 -t WINDOWS-1251 2>/dev/null) &&
        { [ "$stored" = "$name" ] || ! printf '%s' "$stored" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; }; then
        name=$stored
    fi
    size=$(printf '%s' "$name" | wc -c)
    byte "$size"
    printf '%s' "$name"
    head -c $((222 - size)) /dev/zero
    byte "$inUse"
    for shift in 0 8 16 24; do byte $(((line >> shift) & 255)); done
}

# A little-endian signed 32-bit field, and a byte, of a file at the byte offset.
int_at() { od -A n --endian=little -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }
byte_at() { od -A n -t u1 -j "$2" -N 1 "$1" | tr -d ' '; }
# The database header's Maximized, Left, Top, Width and Height.
header_fields() { echo "$(byte_at "$1" 0) $(int_at "$1" 4) $(int_at "$1" 8) $(int_at "$1" 12) $(int_at "$1" 16)"; }
