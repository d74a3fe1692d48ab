#!/usr/bin/env bash
# The window's placement walk of window_placement.sh with QT_SCALE_FACTOR=2: the header
# holds the device-independent pixels that Qt reports, and five starts and closes from
# each kind of header leave it byte for byte as it was and the frame where it was.
source "$E2E_SUPPORT/session.bash"
source "$E2E_SUPPORT/reader.bash"
source "$E2E_SUPPORT/placement.bash"

walk_placement 2
echo "window placement at scale factor 2: passed"
