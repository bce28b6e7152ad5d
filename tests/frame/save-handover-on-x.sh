#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: later starts meet the running program while it saves
# its drawing to a folder whose writes last as long as the test holds them, as on a slow network
# share (the held-writes library, preloaded). While the write is held the later start says it
# waits for the program at work, and keeps waiting three times as long as it waits for an answer
# (KS_ANSWER_MS shortens that wait for the test). A plain save (Ctrl+S): once the write goes on,
# the save ends and the running program opens the later start's drawing. A save made from the
# quit's question (終了, はい): once the write goes on, the program ends and the later start shows
# its drawing as the program. Both saved drawings hold their new line. The later starts' drawings are
# a copy of a fixture and then one of the drawing saved first. Pictures go to the artifacts folder.
# Usage: save-handover-on-x.sh seamed-program grab-screen held-writes-library artifacts-folder drawing
set -euo pipefail
program="$1"
grab="$2"
held="$3"
artifacts="$4"
fixture="$5"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "save-handover-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/save-handover-failure.png" || true
    [ -f "${gate:-}" ] && rm -f "$gate"
    exit 1
}

mkdir -p "$data/share"
share=$(realpath "$data/share")
gate="$data/hold"
answer_ms=1000

# Waits until the file exists, while the program runs.
wait_file() {
    until [ -e "$1" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $1"
        in_time || fail "no $1"
        sleep 0.1
    done
}

# Starts a later start with the drawing while the save's write is held ($later, its error output
# in $later_errors), waits until it says it waits for the program at work, and checks that it
# still waits three times as long as it waits for an answer; then lets the write go on.
later_start_during_held_save() {
    local drawing="$1" name="$2" waited
    wait_file "$gate.reached"
    later_errors="$data/$name-errors"
    KS_ANSWER_MS=$answer_ms "$program" "$drawing" 2>"$later_errors" &
    later=$!
    until grep -q "reading or writing a drawing; waiting" "$later_errors"; do
        if ! kill -0 "$later" 2>/dev/null || grep -q "does not answer" "$later_errors"; then
            fail "$name: the later start did not wait for the save: $(cat "$later_errors")"
        fi
        in_time || fail "$name: the later start says nothing"
        sleep 0.1
    done
    waited=$(date +%s%N)
    while (($(date +%s%N) - waited < 3 * answer_ms * 1000000)); do
        if ! kill -0 "$later" 2>/dev/null || grep -q "does not answer" "$later_errors"; then
            fail "$name: the later start gave up during the save: $(cat "$later_errors")"
        fi
        sleep 0.1
    done
    "$grab" "$artifacts/save-handover-$name-1-saving.png"
    kill -0 "$pid" 2>/dev/null || fail "$name: the program ended during its save"
    rm "$gate" "$gate.reached"
}

# The number of lines a saved drawing holds.
line_count() {
    line_records "$1" | wc -l
}

# The program's saves into the share wait while the gate file exists; a sanitizer's runtime stays
# first among the preloaded libraries.
asan_runtime=$(ldd "$program" | awk '/libasan/ { print $3 }')
cd "$data"
LD_PRELOAD="${asan_runtime:+$asan_runtime }$held" KS_HOLD_WRITES_IN="$share" \
    KS_HOLD_WHILE="$gate" "$program" "$share/plan.KST" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')

# A plain save of the new drawing: Ctrl+S writes it under its name.
cp "$fixture" "$share/other.KST"
draw_a_line "$frame"
touch "$gate"
keys_to "$frame" ctrl+s
later_start_during_held_save "$share/other.KST" plain
wait "$later" || fail "plain: the later start failed: $(cat "$later_errors")"
wait_window 'Korvel Shaper - \[other.KST\]' >/dev/null
"$grab" "$artifacts/save-handover-plain-2-opened.png"
(($(line_count "$share/plan.KST") == 1)) || fail "plain: the drawing was not saved"
echo "a later start waited for a plain save and its drawing opened after it"

# The quit's question about the changed drawing answered はい, and はい to write over its file:
# the save it makes is held.
lines=$(line_count "$share/other.KST")
cp "$share/plan.KST" "$data/third.KST"
draw_a_line "$frame"
touch "$gate"
menu=$(open_menu "$frame" alt+f)
xdotool key --clearmodifiers x
question=$(wait_window '^情報$')
keys_to "$question" alt+y
question=$(wait_window '^警告$')
keys_to "$question" alt+y
later_start_during_held_save "$data/third.KST" quit
wait "$pid" || fail "quit: the quitting program failed"
pid=$later
wait_window 'Korvel Shaper - \[third.KST\]' >/dev/null
"$grab" "$artifacts/save-handover-quit-2-later-runs.png"
(($(line_count "$share/other.KST") == lines + 1)) || fail "quit: the drawing was not saved"
echo "a later start waited for the save of the quit and runs in its place"
