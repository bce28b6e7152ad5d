#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: the program is started with a file that is not a
# drawing. It must say so in a message box, and once the box is answered with Return the frame
# must be the active window again, its tool bars usable, with the start-up drawing "NONAME1".
# Usage: bad-file-on-x.sh program grab-screen artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "bad-file-on-x: $*" >&2
    "$grab" "$artifacts/bad-file-failure.png" || true
    exit 1
}

: >"$data/broken.dxf"
cd "$data"
"$program" "$data/broken.dxf" &
pid=$!
box=$(wait_window '^エラー$')
"$grab" "$artifacts/bad-file-1-message.png"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]')
# The frame active again after the message.
wait_focus "$frame"
"$grab" "$artifacts/bad-file-2-frame.png"
echo "message answered, frame active with NONAME1"
