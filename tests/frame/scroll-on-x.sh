#!/usr/bin/env bash
# Runs under on-x.sh: one click on an arrow of the drawing window's scroll bar over a drawing whose
# redraw takes more than a second. The button's release comes while the step's redraw runs; the
# view must make its one step and then stand still, not scroll on by itself. Pictures of each
# stage go to the artifacts folder.
# Usage: scroll-on-x.sh program grab-screen write-plan watch-screen artifacts-folder [shapes]
set -euo pipefail
program="$1"
grab="$2"
writer="$3"
watch="$4"
artifacts="$5"
shapes="${6:-300000}"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "scroll-on-x: $*" >&2
    "$grab" "$artifacts/scroll-failure.png" || true
    exit 1
}

work="$data/work"
mkdir -p "$work"
"$writer" "$work/plan.KST" "$shapes" || fail "the plan could not be written"
cd "$work"
"$program" "$work/plan.KST" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')
# The frame as large as the screen: the drawing window's own scroll bars lie inside its work area.
xdotool windowsize --sync "$frame" 1280 1000 2>/dev/null || xdotool windowsize "$frame" 1280 1000
eval "$(xdotool getwindowgeometry --shell "$frame")"
# The drawing's middle and its vertical ruler, whose labels move with every step even where the
# drawing is blank.
area="$((X + 86)) $((Y + 110)) $((WIDTH / 2)) $((HEIGHT / 3))"
# shellcheck disable=SC2086
"$watch" still $area "$(ms_left)" 6000 >/dev/null || fail "the plan's first paint did not stand still"
"$grab" "$artifacts/scroll-1-opened.png"

# The down arrow at the foot of the drawing window's vertical scroll bar, left of the right
# command bar, above the window's band and the status bar.
arrow_x=$((X + WIDTH - 91))
arrow_y=$((Y + HEIGHT - 51))
xdotool mousemove --sync "$arrow_x" "$arrow_y"
xdotool click 1
# The step's redraw (its time shows in the status bar of the pictures) shows its picture in parts;
# the last part comes before eight seconds of stillness.
# shellcheck disable=SC2086
ms=$("$watch" still $area "$(ms_left)" 8000) || fail "the view did not stand still after the click"
"$grab" "$artifacts/scroll-2-stepped.png"
# Another step would come within one more redraw; twelve seconds of stillness mean none came.
# shellcheck disable=SC2086
"$watch" still $area "$(ms_left)" 12000 >/dev/null ||
    fail "the view went on scrolling after one click on the arrow"
"$grab" "$artifacts/scroll-3-still.png"
echo "one click on the arrow: one step, its last paint after $ms ms, then the view stood still"
