# The walk of the window's placement, on top of session.bash and reader.bash (source those
# first), for one QT_SCALE_FACTOR: from a missing, a normal and a maximized header, rounds
# of starting and closing the program with nothing changed leave the header byte for byte
# as it was and the window's frame where it was; a maximized window comes up maximized and,
# restored, has its normal bounds; a header that points beyond the screen, or is larger than
# it, gives a window wholly on the screen.
# The header holds Qt's device-independent pixels, the frame is measured in the screen's:
# at scale factor 1 they are the same, and the frame must be what the header says.

# The frame, "X Y WIDTH HEIGHT", once it has stopped changing: the program places the window
# once more when the window manager has framed it.
settled_frame() {
    local before now tries=0
    before=$(frame_geometry "$MAIN_WINDOW")
    while :; do
        sleep 0.3
        now=$(frame_geometry "$MAIN_WINDOW")
        [ "$now" = "$before" ] && break
        before=$now
        tries=$((tries + 1))
        [ $tries -le 20 ] || fail "the window does not come to rest: frame $now"
    done
    echo "$now"
}

# "maximized" when the window manager holds the window maximized both ways, else "normal".
window_state() {
    local state
    state=$(xprop -id "$MAIN_WINDOW" _NET_WM_STATE)
    case "$state" in
        *_NET_WM_STATE_MAXIMIZED_VERT*) case "$state" in *_NET_WM_STATE_MAXIMIZED_HORZ*) echo maximized; return ;; esac ;;
    esac
    echo normal
}

# Waits until the window is in the state (see window_state).
wait_window_state() {
    local tries=0
    until [ "$(window_state)" = "$1" ]; do
        tries=$((tries + 1))
        [ $tries -le 50 ] || fail "the window did not become $1"
        sleep 0.1
    done
}

# Fails unless the frame's title bar lies on the screen: its top edge within the screen
# with room for the bar, and at least 50 pixels of it across.
expect_title_bar_on_screen() {
    local x y w h screen_w screen_h
    read -r x y w h <<<"$1"
    read -r screen_w screen_h < <(xwininfo -root | awk '/^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print w, h }')
    [ "$y" -ge 0 ] && [ "$y" -le $((screen_h - 50)) ] && [ $((x + w)) -ge 50 ] && [ "$x" -le $((screen_w - 50)) ] ||
        fail "$2: the title bar is off the ${screen_w}x${screen_h} screen, frame $1"
}

# Fails unless the whole frame lies on the screen.
expect_frame_on_screen() {
    local x y w h screen_w screen_h
    read -r x y w h <<<"$1"
    read -r screen_w screen_h < <(xwininfo -root | awk '/^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print w, h }')
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_w" ] && [ $((y + h)) -le "$screen_h" ] ||
        fail "$2: the frame $1 is not wholly on the ${screen_w}x${screen_h} screen"
}

# Double-clicks the frame's title bar, which maximizes or restores the window in openbox.
double_click_title_bar() {
    local x y w h
    read -r x y w h <<<"$(frame_geometry "$MAIN_WINDOW")"
    xdotool mousemove $((x + w / 2)) $((y + 8)) click --repeat 2 --delay 120 1
}

# One start and close; sets frame (the settled frame), client (what xdotool reports of the
# window) and state (window_state) as they were while the program ran.
start_and_close() {
    start_program "$database"
    frame=$(settled_frame)
    client=$(xdotool getwindowgeometry "$MAIN_WINDOW" | tail -n +2 | tr -s ' \n' ' ')
    state=$(window_state)
    expect_title_bar_on_screen "$frame" "$1"
    close_program
}

# Five rounds on the database as it is: after each the header is byte for byte as before
# the first, and the window stood as the first time (or as the given frame and client),
# in the given state. At scale factor 1 the frame is the header's bounds, and a normal
# window is where its header says.
five_rounds() {
    local what=$1 wanted_state=$2 first_frame=${3:-} first_client=${4:-} round
    head -c 104 "$database" >"$E2E_WORK/header-before"
    for round in 1 2 3 4 5; do
        start_and_close "$what, round $round"
        echo "$what, round $round: frame $frame ($client), header $(header_fields "$database")"
        head -c 104 "$database" | cmp -s - "$E2E_WORK/header-before" ||
            fail "$what, round $round: the header changed from $(header_fields "$E2E_WORK/header-before") to $(header_fields "$database")"
        [ "$state" = "$wanted_state" ] || fail "$what, round $round: the window was $state, not $wanted_state"
        if [ -z "$first_frame" ]; then
            first_frame=$frame
            first_client=$client
        fi
        [ "$frame" = "$first_frame" ] || fail "$what, round $round: the frame moved from $first_frame to $frame"
        [ "$client" = "$first_client" ] || fail "$what, round $round: the window moved from $first_client to $client"
        if [ "$QT_SCALE_FACTOR" = 1 ]; then
            [ "$(header_fields "$database" | cut -d' ' -f2-)" = "$frame" ] ||
                fail "$what, round $round: the frame $frame is not the header's $(header_fields "$database")"
        fi
    done
}

walk_placement() {
    export QT_SCALE_FACTOR=$1
    start_display
    fresh_home
    database="$XDG_DOCUMENTS_DIR/окно и закладки.trdb"

    # No header: the designed size, 630 x 360 outside; the close writes it.
    start_and_close "no header"
    echo "no header: frame $frame ($client), header $(header_fields "$database")"
    [ "$state" = normal ] || fail "no header: the window was $state"
    [ "$(header_fields "$database" | cut -d' ' -f1,4,5)" = "0 630 360" ] ||
        fail "no header: the header $(header_fields "$database") does not hold the designed outer size"
    if [ "$QT_SCALE_FACTOR" = 1 ]; then
        [ "$(cut -d' ' -f3,4 <<<"$frame")" = "630 360" ] || fail "no header: the first window's frame is $frame, not 630 x 360"
    fi
    five_rounds "from the header of the first close" normal "$frame" "$client"

    # A normal header written by hand, with a look of its own.
    header_bytes 0 60 40 560 420 "DejaVu Serif" 13 1 255 $((0x996633)) >"$database"
    five_rounds "a normal header" normal
    if [ "$QT_SCALE_FACTOR" = 1 ]; then
        [ "$frame" = "60 40 560 420" ] || fail "a normal header: the frame is $frame, not the header's 60 40 560 420"
    fi

    # Maximized by the user, the close stores it so; every start comes up maximized and
    # every close stores the same.
    start_program "$database"
    settled_frame >/dev/null
    double_click_title_bar
    wait_window_state maximized
    settled_frame >/dev/null
    close_program
    [ "$(byte_at "$database" 0)" = 1 ] || fail "a maximized window was stored as $(header_fields "$database")"
    five_rounds "a maximized header" maximized

    # Restored, the window started maximized takes its normal bounds: the designed size,
    # which the maximized header did not touch; the close stores them as normal.
    start_program "$database"
    wait_window_state maximized
    settled_frame >/dev/null
    double_click_title_bar
    wait_window_state normal
    frame=$(settled_frame)
    expect_title_bar_on_screen "$frame" "restored"
    close_program
    echo "restored from maximized: frame $frame, header $(header_fields "$database")"
    [ "$(header_fields "$database" | cut -d' ' -f1,4,5)" = "0 630 360" ] ||
        fail "restored from maximized: the header $(header_fields "$database") does not hold the designed size"
    if [ "$QT_SCALE_FACTOR" = 1 ]; then
        [ "$(header_fields "$database" | cut -d' ' -f2-)" = "$frame" ] ||
            fail "restored from maximized: the frame $frame is not the header's $(header_fields "$database")"
    fi

    # Headers that point beyond the screen: far away, larger than the screen (written on a
    # large monitor), and (at scale factor 2) wider than the screen and with only a strip of
    # it on the screen. The window comes back whole on the screen.
    local bounds
    for bounds in "20000 -15000 700 500" "-9000 30000 400 300" "600 400 700 500" "157 104 950 760" \
        "-100 -80 1600 1300"; do
        # shellcheck disable=SC2086  # the four numbers as four arguments
        header_bytes 0 $bounds "DejaVu Sans" 10 0 -16777208 -16777201 >"$database"
        start_and_close "a header at $bounds"
        expect_frame_on_screen "$frame" "a header at $bounds"
        echo "a header at $bounds: frame $frame, header $(header_fields "$database")"
        if [ "$QT_SCALE_FACTOR" = 1 ]; then
            [ "$(header_fields "$database" | cut -d' ' -f2-)" = "$frame" ] ||
                fail "a header at $bounds: the frame $frame is not the header's $(header_fields "$database")"
        fi
    done
}
