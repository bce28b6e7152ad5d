#!/usr/bin/env bash
# Runs under on-x.sh: the recalculation as a user meets it, driven only by X input events. The
# program opens a drawing of formula texts given at its start, "計算" is picked from the command
# menu (Alt+R, Up, Return: the menu's last item), the drawing is saved (Ctrl+S, Yes), and the
# file must hold the values of the sound formulas while the refused and failing ones keep their
# "?" and the line stays. Pictures of each stage go to the artifacts folder.
# Usage: calc-on-x.sh program grab-screen artifacts-folder drawing
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
fixture="$4"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
work="$data/work"
mkdir -p "$work"
drawing="$work/formulas.KST"
cp "$fixture" "$drawing"

fail() {
    echo "calc-on-x: $*" >&2
    [ -f "$drawing" ] && cp "$drawing" "$artifacts/calc-failure.KST"
    "$grab" "$artifacts/calc-failure.png" || true
    exit 1
}

# The text records of the saved drawing, one per line, as UTF-8.
texts() {
    iconv -f CP932 -t UTF-8 "$drawing" | tr -d '\r' | sed -n '/^<TEXT>$/,/^<\/TEXT>$/p' | sed '1d;$d'
}

cd "$work"
"$program" "$drawing" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[formulas.KST\]')
"$grab" "$artifacts/calc-1-opened.png"

menu=$(open_menu "$frame" alt+r)
"$grab" "$artifacts/calc-2-menu.png"
xdotool key --clearmodifiers Up Return
wait_unmapped "$menu"
"$grab" "$artifacts/calc-3-calculated.png"

# The drawing has its name: the save asks before it writes over the file (Yes is the default).
keys_to "$frame" ctrl+s
box=$(wait_window '^警告$')
"$grab" "$artifacts/calc-4-overwrite.png"
keys_to "$box" Return
until texts | grep -q '^[^"]*"3","","","1+2",1$'; do
    in_time || fail "the saved drawing does not show the values: $(texts)"
    sleep 0.2
done
"$grab" "$artifacts/calc-5-saved.png"

expect_text() {
    texts | grep -qF "$1" || fail "no text record with $1 in: $(texts)"
}
expect_text '"0.67","","","round(2/3, 2)",1'
expect_text '"5","","","get_line_count()*5 # note",1'
expect_text '"?","","","execute(""xterm"")",1'
expect_text '"?","","","clear_data_all()",1'
expect_text '"?","","","LINE(1).DELETE",1'
expect_text '"?","","","1/0",1'
expect_text '"plain","","","1+1",0'
lines=$(tr -d '\r' <"$drawing" | sed -n '/^<LINE>$/,/^<\/LINE>$/p' | sed '1d;$d' | grep -c . || true)
[ "$lines" = 1 ] || fail "the drawing holds $lines lines, not its one"
echo "recalculated and saved $drawing"
