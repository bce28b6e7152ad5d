#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: later starts meet the running program at work, its
# read of the drawing it starts on held at the tests' gate. A later start with a drawing shows a
# window while it waits, and says on its error output what the program does and which drawing
# waits; キャンセル in that window ends it with a failure status. A later start whose limit for
# work that does not move is shortened (KS_STALLED_WORK_MS) shows the box that the running
# program does not answer, and fails once it is answered. When the read goes on, neither drawing
# ever opens, while one handed over after it does. Pictures go to the artifacts folder.
# Usage: work-wait-on-x.sh seamed-program grab-screen artifacts-folder drawing
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
fixture="$4"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "work-wait-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/work-wait-failure.png" || true
    rm -f "$KS_TEST_WAIT_GATE"
    exit 1
}

# Waits until the file holds the text (as it is), while the later start runs.
wait_text() {
    local file="$1" text="$2" process="$3"
    until grep -qF "$text" "$file" 2>/dev/null; do
        kill -0 "$process" 2>/dev/null || fail "the later start ended without \"$text\": $(cat "$file")"
        in_time || fail "no \"$text\" in $file"
        sleep 0.1
    done
}

# Waits until a visible window's name matches the pattern; prints its id.
wait_visible() {
    local pattern="$1" id
    until id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1) &&
        [ -n "$id" ]; do
        kill -0 "$later" 2>/dev/null || fail "the later start ended without \"$pattern\""
        in_time || fail "no window \"$pattern\""
        sleep 0.1
    done
    echo "$id"
}

# Waits until the later start has ended and checks its status.
wait_later_status() {
    local expected="$1" what="$2" status=0
    wait "$later" || status=$?
    ((status == expected)) || fail "$what: the later start ended with status $status"
}

cd "$data"
cp "$fixture" "$data/plan.KST"
close_gate
"$program" "$data/plan.KST" &
pid=$!
wait_at_gate "read of plan.KST"
doing="ファイルを読み込んでいます [ $data/plan.KST ]"

# A later start waits in a window while the program reads; キャンセル gives it up.
KS_ANSWER_MS=400 "$program" "$data/other.KST" 2>"$data/other-errors" &
later=$!
wait_text "$data/other-errors" "waiting for it to take other.KST: $doing" "$later"
window=$(wait_visible '^KorvelShaper - 待機中$')
"$grab" "$artifacts/work-wait-1-waiting.png"
keys_to "$window" Return
wait_later_status 1 "given up"
grep -q "given up" "$data/other-errors" || fail "no word of the wait given up: $(cat "$data/other-errors")"
echo "a later start waited in a window naming the work and its drawing, and was given up"

# A later start that finds the work standing still past its limit says the program does not answer.
KS_ANSWER_MS=400 KS_STALLED_WORK_MS=2000 "$program" "$data/fourth.KST" 2>"$data/fourth-errors" &
later=$!
wait_text "$data/fourth-errors" "waiting for it to take fourth.KST: $doing" "$later"
box=$(wait_visible '^エラー$')
"$grab" "$artifacts/work-wait-2-no-answer.png"
grep -q "does not answer" "$data/fourth-errors" ||
    fail "the error output does not say so: $(cat "$data/fourth-errors")"
xdotool windowfocus --sync "$box" 2>/dev/null || true
wait_focus "$box"
xdotool key Return
wait_later_status 1 "stalled"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "a later start took work that stood still for a program that does not answer"

# The read goes on; the drawings of the starts that ended never open, one handed over now does:
# the drawings are closed one by one (閉じる), and none of them is theirs.
open_gate
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')
"$program" "$data/third.KST" || fail "the start after the work failed"
wait_window 'Korvel Shaper - \[third.KST\]' >/dev/null
"$grab" "$artifacts/work-wait-3-after.png"
close_each_drawing_failing_on "the drawing of a start that ended opened" other.KST fourth.KST
echo "the drawings of the starts that ended never opened"
