#!/usr/bin/env bash
# Runs under on-x.sh: the macro mode as a user meets it, driven only by X input events. The
# program opens a drawing given at its start; "実行..." is picked from the command menu (Alt+R,
# Down, Return) and a macro file is chosen in its dialog. The macro puts the window into the
# macro mode; two left clicks on the canvas run it again, the second drawing the line between
# them; Esc runs it with the key 27. Each run notes its key and the number of runs in
# "macro.val". The drawing saved (Ctrl+S, Yes) must hold the new line beside its own.
# Pictures of each stage go to the artifacts folder.
# Usage: macro-mode-on-x.sh program grab-screen artifacts-folder drawing
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
fixture="$4"
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "macro-mode-on-x: $*" >&2
    "$grab" "$artifacts/macro-mode-failure.png" || true
    exit 1
}

start_on_copy "$fixture" macro-mode.KST

# Level 1 waits for the first point, level 2 for the second, which draws the line; Esc starts
# over at level 0.
cat >"$work/two-points.txt" <<'MACRO'
if get_mode("MACRO") = 0 then set_mode("MACRO")
k = get_key()
l = get_level()
save_to_val("runs", load_from_val("runs", 0) + 1)
save_to_val("key", k)
if l = 0 then set_level(1)
if l = 1 then set_level(2)
if l = 2 then add_line(get_mouse("GX1"), get_mouse("GY1"), get_mouse("GX2"), get_mouse("GY2"))
if l = 2 then set_level(1)
if k = 27 then set_level(0)
esc_on()
MACRO

before=$(line_records "$drawing" | grep -c . || true)
sleep 0.5

menu=$(open_menu "$frame" alt+r)
sleep 0.3
xdotool key --clearmodifiers Down Return
wait_unmapped "$menu"
choose_file "$work/two-points.txt"
wait_macro_value runs 1 "the macro did not run from 実行..."
"$grab" "$artifacts/macro-mode-1-started.png"

eval "$(xdotool getwindowgeometry --shell "$frame")"
x1=$((X + WIDTH / 2 - 120)) y1=$((Y + HEIGHT / 2 + 60))
click_at 1 "$x1" "$y1"
click_at 1 "$((x1 + 240))" "$((y1 - 120))"
wait_macro_value runs 3 "the clicks did not run the macro"
wait_macro_value key 1 "a left click ran the macro with another key"
"$grab" "$artifacts/macro-mode-2-line.png"

keys_to "$frame" Escape
wait_macro_value runs 4 "Esc did not run the macro"
wait_macro_value key 27 "Esc ran the macro with another key"
"$grab" "$artifacts/macro-mode-3-esc.png"

save_over "$frame" "$drawing"
after=$(line_records "$drawing" | grep -c . || true)
[ "$after" = $((before + 1)) ] || fail "the drawing holds $after lines, not $before and the new one"
# The new line runs to the right and up, twice as far across as up, as the clicks did.
line_records "$drawing" | tail -n 1 | awk -F, '{
    dx = $3 - $1; dy = $4 - $2
    if (dx <= 0 || dy <= 0 || dx / dy < 1.9 || dx / dy > 2.1) exit 1
}' || fail "the new line is not the one clicked: $(line_records "$drawing" | tail -n 1)"
echo "the macro mode drew $(line_records "$drawing" | tail -n 1)"
