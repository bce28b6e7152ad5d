#!/usr/bin/env bash
# Runs under on-x.sh: the program as a user meets it, driven only by X input events. It makes
# a new drawing (Ctrl+N), picks the line command from the draw menu (Alt+A, Return), draws one
# line by two left clicks on the canvas, saves it under a name typed into the save dialog
# (Ctrl+S) and checks that the file holds that line and nothing more, then hands a copy of the
# saved file to the running program by a later start, which opens it only when it reads as a
# drawing. Pictures of each stage go to the artifacts folder.
# Usage: save-on-x.sh program grab-screen artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
# Qt's own file dialog, whose name box takes typed keys, whatever the desktop.
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
work="$data/work"
mkdir -p "$work"

fail() {
    echo "save-on-x: $*" >&2
    list_windows
    echo "files: $(ls -A "$work" 2>/dev/null | tr '\n' ' ')" >&2
    [ -f "$work/drawn.Kst" ] && cp "$work/drawn.Kst" "$artifacts/e2e-failure-drawn.Kst"
    "$grab" "$artifacts/e2e-failure.png" || true
    exit 1
}

cd "$work"
"$program" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]')
"$grab" "$artifacts/e2e-1-start.png"

# New drawing twice: the first takes the untouched start-up drawing's place, the second is
# NONAME2. The program takes the keys in their order.
keys_to "$frame" ctrl+n
keys_to "$frame" ctrl+n
frame=$(wait_window 'Korvel Shaper - \[NONAME2\]')
"$grab" "$artifacts/e2e-2-new-drawing.png"

# The line command from the draw menu: Alt+A opens it with its first item, the line, chosen.
menu=$(open_menu "$frame" alt+a)
"$grab" "$artifacts/e2e-3-draw-menu.png"
xdotool key --clearmodifiers Return
wait_unmapped "$menu"

# Two left clicks on the canvas, both well inside the frame's middle, where the drawing's view
# lies whatever the bars around it: the second 200 pixels right of and 100 pixels above the
# first.
eval "$(xdotool getwindowgeometry --shell "$frame")"
x1=$((X + WIDTH / 2 - 100)) y1=$((Y + HEIGHT / 2 + 50))
x2=$((x1 + 200)) y2=$((y1 - 100))
# The X server hands the program the moves and clicks in their order.
xdotool mousemove --sync "$x1" "$y1"
xdotool click 1
xdotool mousemove --sync "$((x1 + 100))" "$((y1 - 50))"
xdotool mousemove --sync "$x2" "$y2"
xdotool click 1
"$grab" "$artifacts/e2e-4-line.png"

# Save: a drawing without a name asks for its comments (taken as they are), then opens the save
# dialog; the name is typed into it.
keys_to "$frame" ctrl+s
comments=$(wait_window '^プロパティー$')
"$grab" "$artifacts/e2e-5-comments.png"
keys_to "$comments" Return
dialog=$(wait_window '名前をつけて保存')
"$grab" "$artifacts/e2e-5-save-dialog.png"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$work/drawn"
xdotool key --clearmodifiers Return
frame=$(wait_window 'Korvel Shaper - \[drawn.Kst\]')
# The saved drawing stays the active one once the dialog's focus has come back.
wait_focus "$frame"
xdotool search --name 'Korvel Shaper - \[drawn.Kst\]' >/dev/null 2>&1 ||
    fail "another drawing became active after the save"
"$grab" "$artifacts/e2e-6-saved.png"

saved="$work/drawn.Kst"
[ -s "$saved" ] || fail "no file $saved"
head -c 14 "$saved" | grep -q '^Korvel Shaper $' || fail "$saved does not start as a drawing file"

# The file holds one line record (X1,Y1,X2,Y2,colour,type,layer,...) in paper millimetres, and
# no other shape. The view's scale depends on the bars around the canvas, so the check is the
# clicks' shape rather than their exact place: two distinct ends on the new drawing's A3 sheet
# (420 x 297 mm), the second to the right of and above the first (the paper's y axis points
# up), twice as far across as up, as the clicks were.
line=$(tr -d '\r' <"$saved" | sed -n '/^<LINE>$/,/^<\/LINE>$/p' | sed '1d;$d')
[ "$(printf '%s\n' "$line" | grep -c .)" = 1 ] || fail "not exactly one line record: [$line]"
others=$(tr -d '\r' <"$saved" | awk '
    /^<(ARC|TEXT|POINT|IMAGE|POLYGON)>$/ { inside = 1; next }
    /^<\/(ARC|TEXT|POINT|IMAGE|POLYGON)>$/ { inside = 0; next }
    inside { n++ }
    END { print n + 0 }')
[ "$others" = 0 ] || fail "$others records of other shapes beside the line"
awk -F, '{
    x1 = $1; y1 = $2; x2 = $3; y2 = $4; dx = x2 - x1; dy = y2 - y1
    on_paper = x1 >= 0 && x1 <= 420 && x2 >= 0 && x2 <= 420 && y1 >= 0 && y1 <= 297 &&
               y2 >= 0 && y2 <= 297
    if (NF < 9 || !on_paper || dx < 20 || dy < 10 || dx / dy < 1.9 || dx / dy > 2.1) exit 1
}' <<<"$line" || fail "the line [$line] is not the one clicked"
echo "drawn line: $line"

# A later start hands a copy over; the running program opens it only if it reads as a drawing.
cp "$saved" "$work/copy.KST"
"$program" "$work/copy.KST"
wait_window 'Korvel Shaper - \[copy.KST\]' >/dev/null
"$grab" "$artifacts/e2e-7-reopened.png"
echo "saved and reopened $saved"
