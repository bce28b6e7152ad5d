#!/usr/bin/env bash
# Runs under on-x.sh: point hatching as a user meets it, driven only by X input events. The
# program opens a drawing given at its start; "点ハッチ" is picked from the draw menu (Alt+A, then
# Down to it); a right click on the canvas asks for the hatch file, chosen in its dialog; a
# triangle is clicked and closed on its first corner; a left click runs the hatch, Esc takes it
# back and a left click runs it again. The hatch file draws horizontal lines across the area,
# each crossing the triangle once, and notes how many in "macro.val". The drawing saved (Ctrl+S,
# Yes) must hold its own lines and one hatch line for each pattern line, the taken-back run
# leaving none. Pictures of each stage go to the artifacts folder.
# Usage: hatch-on-x.sh program grab-screen artifacts-folder drawing
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
fixture="$4"
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
# The enabled items of the draw menu above "点ハッチ" (a menu's keys pass over disabled items):
# count again when a command above it gets its object or the menu changes. A wrong count starts
# another command, and the right click then asks for no hatch file.
hatch_item_downs=21

fail() {
    echo "hatch-on-x: $*" >&2
    "$grab" "$artifacts/hatch-failure.png" || true
    exit 1
}

start_on_copy "$fixture" hatch.KST

cat >"$work/across.hat" <<'MACRO'
x1 = get_area("X1")
y1 = get_area("Y1")
x2 = get_area("X2")
y2 = get_area("Y2")
n = 0
y = y1 + 0.5
label next
add_select_line(x1 - 1, y, x2 + 1, y)
n = n + 1
y = y + 2
if y < y2 then goto next
save_to_val("pattern", n)
save_to_val("runs", load_from_val("runs", 0) + 1)
MACRO

before=$(line_records "$drawing" | grep -c . || true)
sleep 0.5

menu=$(open_menu "$frame" alt+a)
sleep 0.3
for _ in $(seq "$hatch_item_downs"); do xdotool key --clearmodifiers Down; done
"$grab" "$artifacts/hatch-1-menu.png"
xdotool key --clearmodifiers Return
wait_unmapped "$menu"

eval "$(xdotool getwindowgeometry --shell "$frame")"
cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
click_at 3 "$cx" "$cy"
choose_file "$work/across.hat"
sleep 0.3
# The triangle, closed by a click on its first corner.
ax=$((cx - 120)) ay=$((cy + 80)) bx=$((cx + 120)) by=$((cy + 80)) tx=$cx ty=$((cy - 100))
for p in "$ax $ay" "$bx $by" "$tx $ty" "$ax $ay"; do
    # shellcheck disable=SC2086
    click_at 1 $p
done
"$grab" "$artifacts/hatch-2-boundary.png"
click_at 1 "$cx" "$((cy + 20))"
wait_macro_value runs 1 "the click at step 3 did not run the hatch file"
sleep 0.5
"$grab" "$artifacts/hatch-3-hatched.png"

keys_to "$frame" Escape
sleep 0.5
"$grab" "$artifacts/hatch-4-taken-back.png"
click_at 1 "$cx" "$((cy + 20))"
wait_macro_value runs 2 "the left click after Esc did not run the hatch file again"
sleep 0.5
"$grab" "$artifacts/hatch-5-hatched-again.png"

pattern=$(macro_value pattern)
[ "$pattern" -gt 5 ] || fail "the hatch file drew only $pattern pattern lines"
save_over "$frame" "$drawing"
after=$(line_records "$drawing" | grep -c . || true)
[ "$after" = $((before + pattern)) ] ||
    fail "the drawing holds $after lines, not its $before and $pattern hatch lines"
# Every hatch line is horizontal, as the pattern lines were.
line_records "$drawing" | tail -n "$pattern" | awk -F, '{
    d = $2 - $4
    if (d > 1e-3 || d < -1e-3 || $1 == $3) exit 1
}' || fail "the hatch lines are not the triangle's pieces"
echo "hatched the triangle with $pattern lines"
