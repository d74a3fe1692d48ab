#!/usr/bin/env bash
# The window's placement under the window manager at scale factor 1: five starts and
# closes from a missing, a normal and a maximized header each leave the header byte for
# byte as it was and the frame where the header says; the first window is 630 x 360
# outside; a maximized window comes up maximized and restores to its normal bounds; a
# header beyond the screen gives a window whose title bar is on it.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"
source "$E2E_SUPPORT/placement.bash"

walk_placement 1
echo "window placement: passed"
