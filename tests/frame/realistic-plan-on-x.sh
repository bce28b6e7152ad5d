#!/usr/bin/env bash
# Runs under on-x.sh on a 1920 x 1200 screen: a floor plan of a million shapes whose texts are
# as drafters write them (names with areas, numbers, every kind, turned, vertical, two faces), its
# rooms at their real size at 1/100 and reaching far past the paper, opened through ./run.sh in a
# maximised frame on the paper in its middle (a sheet of rooms with readable texts), zoomed in
# with the wheel, then out over a few hundred rooms, and panned by left drags.
# The times from the start to the first full paint and from each wheel step or drag to its
# finished paint are written to realistic-plan-times.txt in the artifacts folder: a report, not
# a timed assertion (the test fails only when a paint never comes). Pictures of each stage go to
# the artifacts folder too.
# The plan has a million shapes unless the sixth argument or KS_REALISTIC_SHAPES says otherwise;
# when the program that ./run.sh starts is a sanitizer build (KS_RUN_PROGRAM linked with the
# address sanitizer), ten times slower than a Release one, it gets a tenth of that, so that the
# test ends within its time on a machine of two cores too.
# Usage: realistic-plan-on-x.sh run.sh grab-screen write-plan watch-screen artifacts [shapes]
set -euo pipefail
program="$1"
grab="$2"
writer="$3"
watch="$4"
artifacts="$5"
shapes="${6:-${KS_REALISTIC_SHAPES:-}}"
if [ -z "$shapes" ]; then
    shapes=1000000
    if [ -n "${KS_RUN_PROGRAM:-}" ] && readelf -d "$KS_RUN_PROGRAM" 2>/dev/null | grep -q libasan; then
        shapes=100000
    fi
fi
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
report="$artifacts/realistic-plan-times.txt"
# A redraw shows what it has drawn so far from time to time: a paint counts as finished once the
# watched area stood still for two seconds, so that a slow redraw is not cut short.
export KS_WATCH_STILL_MS=2000

fail() {
    echo "realistic-plan-on-x: $*" >&2
    "$grab" "$artifacts/realistic-plan-failure.png" || true
    exit 1
}

work="$data/work"
mkdir -p "$work" "$XDG_DATA_HOME/KorvelShaper"
# The frame maximised over the screen; the drawing's window is maximised in it by default.
printf '[Form]\nWindowState=1\n' >"$XDG_DATA_HOME/KorvelShaper/Korvshap.ini"
"$writer" "$work/plan.KST" "$shapes" realistic || fail "the plan could not be written"
size_mb=$(($(stat -c %s "$work/plan.KST") / 1000000))
# ./run.sh checks its build before it starts the program: that check is timed on its own and
# taken off the time to the first paint.
check_start=$(date +%s%N)
KS_RUN_BUILD_ONLY=1 "$program" >/dev/null
check_ms=$((($(date +%s%N) - check_start) / 1000000))
cd "$work"

# The start: the whole screen is watched (the file's progress window and the frame show before
# the drawing).
open_ms=$("$watch" paint 0 0 1920 1200 "$(ms_left)" \
    sh -c '"$0" "$1" >/dev/null 2>&1 & echo $! >"$2"' "$program" "$work/plan.KST" "$work/pid") ||
    fail "the plan's first paint did not come by the test's deadline"
pid=$(cat "$work/pid")
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')
"$grab" "$artifacts/realistic-plan-1-opened.png"
eval "$(xdotool getwindowgeometry --shell "$frame")"
# The middle of the drawing area, watched for each paint.
cx=$((X + WIDTH / 2))
cy=$((Y + HEIGHT / 2))
area="$((X + WIDTH / 4)) $((Y + HEIGHT / 4)) $((WIDTH / 2)) $((HEIGHT / 2))"
xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
wait_focus "$frame"

{
    echo "realistic plan: $shapes shapes, $size_mb MB, frame ${WIDTH}x${HEIGHT};" \
        "load: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "start to the first full paint: $((open_ms - check_ms)) ms" \
        "(./run.sh's build check of $check_ms ms taken off $open_ms ms)"
} >"$report"

# Wheel steps in and out about the middle (a step is a fifth of the view), then left drags each
# way; each timed to its paint.
xdotool mousemove --sync "$cx" "$cy"
step=0
for button in 4 4 4 5 5 5 5 5 5 5 5; do
    step=$((step + 1))
    # shellcheck disable=SC2086
    ms=$("$watch" paint $area "$(ms_left)" xdotool click "$button") ||
        fail "no paint of wheel step $step by the test's deadline"
    echo "wheel step $step (button $button) to its finished paint: $ms ms" >>"$report"
    "$grab" "$artifacts/realistic-plan-2-wheel-$step.png"
done
drag=0
for offset in "300 150" "-300 -150" "-250 200"; do
    drag=$((drag + 1))
    read -r dx dy <<<"$offset"
    xdotool mousemove --sync "$cx" "$cy" mousedown 1
    xdotool mousemove --sync $((cx + dx / 2)) $((cy + dy / 2))
    xdotool mousemove --sync $((cx + dx)) $((cy + dy))
    # shellcheck disable=SC2086
    ms=$("$watch" paint $area "$(ms_left)" xdotool mouseup 1) ||
        fail "no paint of drag $drag by the test's deadline"
    echo "drag $drag ($dx, $dy) from the release to its finished paint: $ms ms" >>"$report"
    "$grab" "$artifacts/realistic-plan-3-drag-$drag.png"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$report"
cat "$report"
