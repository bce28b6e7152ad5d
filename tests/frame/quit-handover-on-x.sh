#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: later starts meet a running program that is on its
# way out or stuck. The running program is told to quit (終了) with a changed drawing; while it
# asks about that drawing, a later start with a drawing is not handed to it but waits, and says so
# on its error output, and keeps waiting while the question stands three times as long as it waits
# for a program it cannot reach (KS_UNREACHABLE_MS shortens that wait for the test). Answered
# いいえ, the program ends and the later start shows its drawing as the program. That program is
# then stopped (it holds its lock and its socket and answers nothing): a later start with a
# drawing says in a box that the program cannot start and ends with a failure status once the box
# is answered. Let run again, the program never opens that drawing, while it opens one handed over
# after. Pictures go to the artifacts folder.
# Usage: quit-handover-on-x.sh seamed-program grab-screen artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "quit-handover-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/quit-handover-failure.png" || true
    [ -n "${stopped:-}" ] && kill -CONT "$stopped" 2>/dev/null
    exit 1
}

# Waits until the file holds the text; the process must still run meanwhile.
wait_text() {
    local file="$1" text="$2" process="$3"
    until grep -q "$text" "$file" 2>/dev/null; do
        kill -0 "$process" 2>/dev/null || fail "the later start ended without \"$text\""
        in_time || fail "no \"$text\" in $file"
        sleep 0.1
    done
}

cd "$data"
"$program" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]')

draw_a_line "$frame"

# 終了 from the file menu: the program asks whether to save the changed drawing.
menu=$(open_menu "$frame" alt+f)
xdotool key --clearmodifiers x
question=$(wait_window '^情報$')
unreachable_ms=2000
KS_UNREACHABLE_MS=$unreachable_ms "$program" "$data/plan.KST" 2>"$data/later-errors" &
later=$!
wait_text "$data/later-errors" "waiting for it to end" "$later"
"$grab" "$artifacts/quit-handover-1-asked.png"
asked=$(date +%s%N)
while (($(date +%s%N) - asked < 3 * unreachable_ms * 1000000)); do
    if ! kill -0 "$later" 2>/dev/null || grep -q "does not answer" "$data/later-errors"; then
        fail "the later start gave up while the question stood: $(cat "$data/later-errors")"
    fi
    sleep 0.1
done
"$grab" "$artifacts/quit-handover-1-still-asked.png"
xdotool windowfocus --sync "$question" 2>/dev/null || true
wait_focus "$question"
xdotool key --clearmodifiers alt+n
wait "$pid" || fail "the quitting program failed"
pid=$later
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')
"$grab" "$artifacts/quit-handover-2-later-runs.png"
echo "a later start waited for the quitting program and runs in its place"

# The program stopped where it stands: a later start gets no answer and says so.
kill -STOP "$pid"
stopped=$pid
"$program" "$data/other.KST" 2>"$data/stuck-errors" &
later=$!
box=$(wait_window '^エラー$')
"$grab" "$artifacts/quit-handover-3-no-answer.png"
grep -q "does not answer" "$data/stuck-errors" ||
    fail "the error output does not say so: $(cat "$data/stuck-errors")"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
status=0
wait "$later" || status=$?
((status == 1)) || fail "the later start ended with status $status"
kill -CONT "$pid"
stopped=
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "a later start that got no answer said so in a box and failed"

# Running again, the program takes a later start's drawing; the one of the start that failed it
# never opens: its drawings are closed one by one (閉じる), and none of them is that one.
"$program" "$data/third.KST" || fail "the start after the stopped program failed"
frame=$(wait_window 'Korvel Shaper - \[third.KST\]')
close_each_drawing_failing_on "the drawing of the start that was told it failed opened" other.KST
"$grab" "$artifacts/quit-handover-4-not-opened.png"
echo "the drawing of the start that failed never opened"
