#!/usr/bin/env bash
# Runs under xvfb-run, with no window manager: the program is started with a file that is not a
# drawing. It must say so in a message box, and once the box is answered with Return the frame
# must be the active window again, its tool bars usable, with the start-up drawing "NONAME1".
# Usage: bad-file-on-x.sh program grab-screen artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
export QT_QPA_PLATFORM=xcb
data="$(mktemp -d)"
export XDG_DATA_HOME="$data/data" XDG_CONFIG_HOME="$data/config" XDG_CACHE_HOME="$data/cache"
export XDG_RUNTIME_DIR="$data/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$artifacts"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
cleanup() {
    if [ -n "${pid:-}" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$data"
}
trap cleanup EXIT

fail() {
    echo "bad-file-on-x: $*" >&2
    "$grab" "$artifacts/bad-file-failure.png" || true
    exit 1
}

# Waits until a window whose name matches the pattern exists; prints its id.
wait_window() {
    local pattern="$1" limit="$2" deadline id
    deadline=$(($(date +%s) + limit))
    while :; do
        id=$(xdotool search --name "$pattern" 2>/dev/null | tail -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$pattern\""
        (($(date +%s) < deadline)) || fail "no window \"$pattern\" within $limit s"
        sleep 0.1
    done
}

: >"$data/broken.dxf"
cd "$data"
"$program" "$data/broken.dxf" &
pid=$!
box=$(wait_window '^エラー$' 30)
sleep 0.3
"$grab" "$artifacts/bad-file-1-message.png"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]' 10)
deadline=$(($(date +%s) + 5))
until [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$frame" ]; do
    (($(date +%s) < deadline)) || fail "the frame is not active again after the message"
    sleep 0.1
done
sleep 0.3
"$grab" "$artifacts/bad-file-2-frame.png"
echo "message answered, frame active with NONAME1"
