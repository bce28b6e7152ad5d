#!/usr/bin/env bash
# Runs under on-x.sh: a large plan as a user meets it, driven only by X key events. A generated
# floor plan (200 000 shapes unless given) is opened at the start; once its first paint stands
# still, the Left key pans it and the time to the pan's paint is reported, as information only:
# the paint is waited for until the test's deadline (x-session.sh), so a slow or loaded machine
# fails nothing. Then Left and Esc come together: the redraw stops and "描画中断"
# shows in the status bar's first panel, which a finished pan leaves empty (a few tries, as a
# fast redraw may end before the Esc arrives). Pictures of each stage go to the artifacts folder.
# Usage: plan-on-x.sh program grab-screen write-plan watch-screen artifacts-folder [shapes]
set -euo pipefail
program="$1"
grab="$2"
writer="$3"
watch="$4"
artifacts="$5"
shapes="${6:-200000}"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "plan-on-x: $*" >&2
    "$grab" "$artifacts/plan-failure.png" || true
    exit 1
}

work="$data/work"
mkdir -p "$work"
"$writer" "$work/plan.KST" "$shapes" || fail "the plan could not be written"
cd "$work"
"$program" "$work/plan.KST" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')
eval "$(xdotool getwindowgeometry --shell "$frame")"
# The middle of the drawing area, and the text of the status bar's first panel.
area="$((X + WIDTH / 4)) $((Y + HEIGHT / 4)) $((WIDTH / 2)) $((HEIGHT / 3))"
panel="$((X + 6)) $((Y + HEIGHT - 15)) 150 10"
# shellcheck disable=SC2086
"$watch" still $area "$(ms_left)" >/dev/null || fail "the plan's first paint did not stand still"
"$grab" "$artifacts/plan-1-opened.png"

xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
wait_focus "$frame"
# shellcheck disable=SC2086
ms=$("$watch" paint $area "$(ms_left)" xdotool key --clearmodifiers Left) ||
    fail "no paint of the pan by the test's deadline"
"$grab" "$artifacts/plan-2-panned.png"
# shellcheck disable=SC2086
"$watch" text $panel && fail "the status bar's first panel shows text after a finished pan"

stopped=
for _ in 1 2 3 4 5; do
    xdotool key --clearmodifiers --delay 0 Left Escape
    # shellcheck disable=SC2086
    "$watch" still $area "$(ms_left)" >/dev/null || fail "the redraw did not stand still after Esc"
    # shellcheck disable=SC2086
    if "$watch" text $panel; then
        stopped=yes
        break
    fi
done
"$grab" "$artifacts/plan-3-stopped.png"
[ -n "$stopped" ] || fail "Esc during the pan's redraw showed no \"描画中断\""
echo "plan of $shapes shapes: the pan's paint came after $ms ms"
