#!/usr/bin/env bash
# Runs under on-x.sh: a range filter as a user meets it, driven only by X input events. The
# program opens a drawing of lines, circles, texts and points around the paper's middle and one
# line near its corner; "消去" is picked from the shape-editing menu (Alt+P, Down to it); the
# filter "内　線分全て" is chosen in the menu of the range filter button (found left of the line
# sample, the white block in the tool bar), a range is clicked around the middle and Enter on the
# drawing confirms it; the question is answered OK. The drawing saved (Ctrl+S, Yes) must have
# lost the lines inside the range, and only them. Pictures of each stage, among them the tool bar
# with the new controls, go to the artifacts folder.
# Usage: range-filter-on-x.sh program grab-screen find-block write-mixed artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
find_block="$3"
write_mixed="$4"
artifacts="$5"
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
# The enabled items of the shape-editing menu above "消去" (the menu opens on its first item):
# move, copy, stretch, change, cut-copy.
kill_item_downs=5

fail() {
    echo "range-filter-on-x: $*" >&2
    "$grab" "$artifacts/range-failure.png" || true
    exit 1
}

count() {
    tr -d '\r' <"$drawing" | sed -n "/^<$1>\$/,/^<\\/$1>\$/p" | sed '1d;$d' | grep -c . || true
}

fixture="$data/mixed.KST"
"$write_mixed" "$fixture" || fail "the drawing of mixed shapes was not written"
start_on_copy "$fixture" mixed.KST
for kind in LINE ARC TEXT POINT; do
    eval "before_$kind=$(count $kind)"
done
[ "$before_LINE" = 5 ] || fail "the drawing holds $before_LINE lines, not 5"
# Wide enough for every tool bar in full.
xdotool windowmove --sync "$frame" 0 0 2>/dev/null || xdotool windowmove "$frame" 0 0
xdotool windowsize --sync "$frame" 1910 1100 2>/dev/null || xdotool windowsize "$frame" 1910 1100
sleep 0.5

# The resized frame takes a while to lay out and paint its bars; a key before that is lost.
menu=""
for _ in 1 2 3 4 5; do
    keys_to "$frame" alt+p
    sleep 1
    menu=$(visible_menus | tail -n 1)
    [ -n "$menu" ] && break
done
[ -n "$menu" ] || fail "the shape-editing menu did not open"
sleep 0.3
for _ in $(seq "$kill_item_downs"); do xdotool key --clearmodifiers Down; done
xdotool key --clearmodifiers Return
wait_unmapped "$menu"
sleep 0.3
"$grab" "$artifacts/range-1-toolbar.png"

# The line sample shows the drawing's white ground 38 pixels wide above its line (its drop mark
# takes the rest of its 48); the range filter button is the control just left of it.
read -r sx sy < <("$find_block" "$artifacts/range-1-toolbar.png" ffffff 38 4 200) ||
    fail "no line sample in the tool bars"
click_at 1 $((sx - 20)) $((sy + 4))
menu=$(wait_menu)
sleep 0.3
"$grab" "$artifacts/range-2-filter-menu.png"
# "内　線分全て (&F)"
xdotool key --clearmodifiers f
wait_unmapped "$menu"
sleep 0.3

# The whole paper fills the drawing's height from its left edge: its middle lies left of the
# frame's. The range takes the shapes there and stays clear of the paper's corners.
eval "$(xdotool getwindowgeometry --shell "$frame")"
cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
xdotool mousemove --sync $((cx - 450)) $((cy - 160))
xdotool click 1
xdotool mousemove --sync $((cx + 150)) $((cy + 160))
xdotool click 1
sleep 0.3
"$grab" "$artifacts/range-3-range.png"

keys_to "$frame" Return
question=$(wait_window '再度確認します')
"$grab" "$artifacts/range-4-question.png"
keys_to "$question" Return
wait_gone '再度確認します' "$question"
sleep 0.5
"$grab" "$artifacts/range-5-erased.png"

save_over "$frame" "$drawing"
[ "$(count LINE)" = 1 ] || fail "the drawing holds $(count LINE) lines, not the one outside"
for kind in ARC TEXT POINT; do
    eval "before=\$before_$kind"
    [ "$(count $kind)" = "$before" ] ||
        fail "the filter of lines erased $kind records: $(count $kind) of $before left"
done
echo "the filter of lines erased 4 lines and left $before_ARC circles, $before_TEXT texts," \
    "$before_POINT points and the line outside"
