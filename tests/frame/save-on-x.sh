#!/usr/bin/env bash
# Runs under xvfb-run: the program as a user meets it, driven only by X input events. It makes
# a new drawing (Ctrl+N), saves it under a name typed into the save dialog (Ctrl+S), then hands
# a copy of the saved file to the running program by a later start, which opens it only when it
# reads as a drawing. Pictures of each stage go to the artifacts folder.
# Usage: save-on-x.sh program grab-screen artifacts-folder [start-limit-seconds]
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
start_limit="${4:-30}"
export QT_QPA_PLATFORM=xcb
# Qt's own file dialog, whose name box takes typed keys, whatever the desktop.
export QT_QPA_PLATFORMTHEME=generic
data="$(mktemp -d)"
export XDG_DATA_HOME="$data/data" XDG_CONFIG_HOME="$data/config" XDG_CACHE_HOME="$data/cache"
export XDG_RUNTIME_DIR="$data/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$artifacts"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
work="$data/work"
mkdir -p "$work"
cleanup() {
    if [ -n "${pid:-}" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$data"
}
trap cleanup EXIT

fail() {
    echo "save-on-x: $*" >&2
    echo "windows:" >&2
    for id in $(xdotool search --name . 2>/dev/null); do
        echo "  $(xdotool getwindowname "$id" 2>/dev/null || true)" >&2
    done
    echo "files: $(ls -A "$work" 2>/dev/null | tr '\n' ' ')" >&2
    "$grab" "$artifacts/e2e-failure.png" || true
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

# Keys go to the window that has the input focus, as a user's keys do.
keys_to() {
    local window="$1"
    shift
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.2
    xdotool key --clearmodifiers "$@"
}

cd "$work"
"$program" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]' "$start_limit")
sleep 0.5
"$grab" "$artifacts/e2e-1-start.png"

# New drawing twice: the first takes the untouched start-up drawing's place, the second is
# NONAME2.
keys_to "$frame" ctrl+n
sleep 0.3
keys_to "$frame" ctrl+n
frame=$(wait_window 'Korvel Shaper - \[NONAME2\]' 10)
"$grab" "$artifacts/e2e-2-new-drawing.png"

# Save: a drawing without a name opens the save dialog; the name is typed into it.
keys_to "$frame" ctrl+s
dialog=$(wait_window '名前をつけて保存' 10)
sleep 0.5
"$grab" "$artifacts/e2e-3-save-dialog.png"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$work/drawn"
sleep 0.2
xdotool key --clearmodifiers Return
frame=$(wait_window 'Korvel Shaper - \[drawn.Kst\]' 10)
# The saved drawing stays the active one once the dialog's focus has come back.
sleep 0.7
xdotool search --name 'Korvel Shaper - \[drawn.Kst\]' >/dev/null 2>&1 ||
    fail "another drawing became active after the save"
"$grab" "$artifacts/e2e-4-saved.png"

saved="$work/drawn.Kst"
[ -s "$saved" ] || fail "no file $saved"
head -c 14 "$saved" | grep -q '^Korvel Shaper $' || fail "$saved does not start as a drawing file"

# A later start hands a copy over; the running program opens it only if it reads as a drawing.
cp "$saved" "$work/copy.KST"
"$program" "$work/copy.KST"
wait_window 'Korvel Shaper - \[copy.KST\]' 10 >/dev/null
sleep 0.3
"$grab" "$artifacts/e2e-5-reopened.png"
echo "saved and reopened $saved"
