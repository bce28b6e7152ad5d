#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: later starts hand the running program a binary
# DXF, which the readers refuse with a message box. Each box is answered with Return, five times
# one after the other and then five hand-overs at once; the program must survive every box with
# its drawings still open, show the boxes one at a time, and open a drawing handed over last.
# Then long paths: one of 600 bytes opens, one longer than the system takes is refused in a box.
# Usage: handover-on-x.sh program grab-screen artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "handover-on-x: $*" >&2
    "$grab" "$artifacts/handover-failure.png" || true
    exit 1
}

# Waits for a message box to show, answers it with Return and waits until that box has gone.
# Leaves in $shown how many boxes showed at once.
answer_box() {
    local box
    until box=$(xdotool search --onlyvisible --name '^エラー$' 2>/dev/null) && [ -n "$box" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for the message box"
        in_time || fail "no message box"
        sleep 0.1
    done
    shown=$(echo "$box" | wc -l)
    box=$(echo "$box" | head -n 1)
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    wait_focus "$box"
    xdotool key Return
    wait_gone '^エラー$' "$box"
}

printf 'AutoCAD Binary DXF\r\n\032\000' >"$data/binary.dxf"
cd "$data"
"$program" &
pid=$!
wait_window 'Korvel Shaper - \[NONAME1\]' >/dev/null
# Two drawings of their own: the first takes the start-up drawing's place.
"$program" "$data/first.KST"
wait_window 'Korvel Shaper - \[first.KST\]' >/dev/null
"$program" "$data/second.KST"
wait_window 'Korvel Shaper - \[second.KST\]' >/dev/null

for i in 1 2 3 4 5; do
    "$program" "$data/binary.dxf"
    answer_box
    [ "$shown" = 1 ] || fail "$shown message boxes at once"
    kill -0 "$pid" 2>/dev/null || fail "the program ended after box $i"
done
echo "five boxes in a row answered"

senders=()
for i in 1 2 3 4 5; do
    "$program" "$data/binary.dxf" &
    senders+=($!)
done
for i in 1 2 3 4 5; do
    answer_box
    [ "$shown" = 1 ] || fail "$shown message boxes at once"
    kill -0 "$pid" 2>/dev/null || fail "the program ended after stacked box $i"
done
for sender in "${senders[@]}"; do
    wait "$sender" || fail "a later start failed to hand its file over"
done
echo "five stacked hand-overs answered one by one"

# Still running, both drawings open: handing one of them over again is refused by name.
"$program" "$data/third.KST"
wait_window 'Korvel Shaper - \[third.KST\]' >/dev/null
"$program" "$data/first.KST"
box=$(wait_window '^確認$')
"$grab" "$artifacts/handover-2-still-open.png"
xdotool windowfocus --sync "$box" 2>/dev/null || true
wait_focus "$box"
xdotool key Return
wait_gone '^確認$' "$box"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "the program survived every box with its drawings open"

# A path far longer than a file name (600 bytes, in folders of 200-byte names) opens as on a first
# start; one longer than the system takes is refused in a box that says so, and a path after it
# in the same start still opens.
long_folder="$data/$(printf 'f%.0s' {1..200})/$(printf 'g%.0s' {1..200})"
mkdir -p "$long_folder"
"$program" "$long_folder/long.KST"
wait_window 'Korvel Shaper - \[long.KST\]' >/dev/null
echo "a path of ${#long_folder} bytes and its name handed over"
"$program" "/$(printf 'x%.0s' {1..4200}).KST" "$data/after.KST" &
sender=$!
answer_box
wait "$sender" || fail "a later start failed to hand its files over"
wait_window 'Korvel Shaper - \[after.KST\]' >/dev/null
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "a path longer than the system takes refused in a box; the path after it opened"
