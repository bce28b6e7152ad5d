#!/usr/bin/env bash
# Runs under on-x.sh: a print as a user makes it, driven only by X input events. The program
# opens a drawing of one line and some texts; Ctrl+P opens the printer dialog, which proposes
# the drawing's name with ".pdf" beside it and is accepted as it stands; Return accepts the page
# setup; a left click on the drawing confirms the green frame and "y" answers the question. The
# PDF must have one page whose only long horizontal mark is the 40 mm line, 10 mm right of and
# 10 mm above the printable area's lower-left corner, where the frame put it. Pictures of the
# page setup, of the frame on the drawing and of the page go to the artifacts folder.
# Usage: print-on-x.sh program grab-screen artifacts-folder drawing
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
fixture="$4"
# Qt's own dialogs, whose fields take typed keys, whatever the desktop.
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
work="$data/work"
mkdir -p "$work"
drawing="$work/formulas.KST"
pdf="$work/formulas.pdf"
cp "$fixture" "$drawing"

fail() {
    echo "print-on-x: $*" >&2
    echo "windows:" >&2
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        echo "  $(xdotool getwindowname "$id" 2>/dev/null || true)" >&2
    done
    "$grab" "$artifacts/print-failure.png" || true
    exit 1
}

cd "$work"
"$program" "$drawing" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[formulas.KST\]')

# The first redraws poll for Esc and drop the keys that come meanwhile (a drawing's redraw
# takes no other input): Ctrl+P is pressed again while no printer dialog shows, every ten seconds
# until the test's deadline. shown waits that pace for a window and prints its id.
shown() {
    local pattern="$1" limit="$2" deadline id
    deadline=$(($(date +%s) + limit))
    until id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1) && [ -n "$id" ]; do
        (($(date +%s) < deadline)) || return 1
        sleep 0.2
    done
    echo "$id"
}
dialog=
while in_time; do
    keys_to "$frame" ctrl+p
    dialog=$(shown '^印刷$' 10) && break
done
[ -n "$dialog" ] || fail "Ctrl+P shows no printer dialog"
"$grab" "$artifacts/print-1-printer-dialog.png"
keys_to "$dialog" Return
setup=$(wait_window '^印刷設定')
"$grab" "$artifacts/print-2-page-setup.png"
keys_to "$setup" Return
wait_gone '^印刷設定' "$setup"
"$grab" "$artifacts/print-3-frame.png"

# A left click in the middle of the drawing confirms the frame where it stands.
eval "$(xdotool getwindowgeometry --shell "$frame")"
xdotool mousemove --sync "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))"
ask=
while in_time; do
    xdotool click 1
    ask=$(shown '^印刷$' 10) && break
done
[ -n "$ask" ] || fail "no question before the print"
"$grab" "$artifacts/print-4-question.png"
keys_to "$ask" y
until [ -s "$pdf" ]; do
    in_time || fail "no $pdf after the print"
    sleep 0.2
done
"$grab" "$artifacts/print-5-printed.png"

pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 1 ] || fail "the PDF has $pages pages"
pdftoppm -r 100 -gray -aa no -aaVector no "$pdf" "$work/page"
pdftoppm -r 50 -png -singlefile "$pdf" "$artifacts/print-6-page"
# The longest run of dark pixels on one row of the page, with its row and first column, in
# millimetres from the sheet's top-left corner. The frame stands with its printable corner on
# the drawing's origin, so the line from (10, 10) to (50, 10) lies 10 mm right of and above that
# corner: the printer's margins (a few millimetres) plus 10 mm from the sheet's left and bottom
# edges, 40 mm long (and the pen's width).
read -r length row column < <(python3 - "$work"/page*.pgm <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
width, height, body = int(parts[1]), int(parts[2]), parts[4]
best = (0, 0, 0)
for y in range(height):
    line = body[y * width:(y + 1) * width]
    run = 0
    for x in range(width):
        run = run + 1 if line[x] < 200 else 0
        if run > best[0]:
            best = (run, y, x - run + 1)
mm = 25.4 / 100
print(f"{best[0] * mm:.1f} {best[1] * mm:.1f} {best[2] * mm:.1f}")
PY
)
echo "longest dark run: $length mm at $row mm from the top, from $column mm"
awk -v l="$length" 'BEGIN { exit !(l > 38.5 && l < 41.5) }' || fail "the line is $length mm long"
awk -v r="$row" -v c="$column" 'BEGIN { exit !(297 - r > 10 && 297 - r < 25 && c > 10 && c < 25) }' ||
    fail "the line is not where the frame put it: row $row, column $column"
echo "printed $pdf"
