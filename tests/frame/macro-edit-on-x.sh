#!/usr/bin/env bash
# Runs under on-x.sh: the macro editor as a user meets it, driven only by X input events. The
# program opens a drawing given at its start, "編集..." is picked from the command menu (Alt+R,
# Return: the menu's first item), a statement deleting the drawing's one line is typed and run
# with Alt+R, the drawing is saved (Ctrl+S, Yes), and the file must hold no line. The editor
# opened again shows the text kept in "MacroCom.txt". Pictures of each stage go to the artifacts folder.
# Usage: macro-edit-on-x.sh program grab-screen artifacts-folder drawing
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
fixture="$4"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
work="$data/work"
mkdir -p "$work"
drawing="$work/edited.KST"
cp "$fixture" "$drawing"
scratch="$XDG_DATA_HOME/KorvelShaper/MacroCom.txt"

fail() {
    echo "macro-edit-on-x: $*" >&2
    "$grab" "$artifacts/macro-edit-failure.png" || true
    exit 1
}

lines() {
    tr -d '\r' <"$drawing" | sed -n '/^<LINE>$/,/^<\/LINE>$/p' | sed '1d;$d'
}

open_editor() {
    local menu
    menu=$(open_menu "$frame" alt+r)
    sleep 0.3
    xdotool key --clearmodifiers Return
    wait_unmapped "$menu"
    editor=$(wait_window 'コマンド入力')
    sleep 0.5
}

cd "$work"
"$program" "$drawing" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[edited.KST\]')
sleep 0.5

open_editor
xdotool type --delay 30 'a=LINE(1).DELETE'
sleep 0.3
"$grab" "$artifacts/macro-edit-1-typed.png"
keys_to "$editor" alt+r
while xdotool search --onlyvisible --name 'コマンド入力' >/dev/null 2>&1; do
    in_time || fail "the editor still shows after the run"
    sleep 0.1
done
sleep 0.5
"$grab" "$artifacts/macro-edit-2-run.png"
[ "$(tr -d '\r' <"$scratch")" = 'a=LINE(1).DELETE' ] || fail "MacroCom.txt holds: $(cat "$scratch")"

[ "$(lines | grep -c . || true)" = 1 ] || fail "the fixture should hold one line"
save_over "$frame" "$drawing"
count=$(lines | grep -c . || true)
[ "$count" = 0 ] || fail "the saved drawing still holds $count lines: $(lines)"

open_editor
"$grab" "$artifacts/macro-edit-3-reopened.png"
keys_to "$editor" Escape
[ "$(tr -d '\r' <"$scratch")" = 'a=LINE(1).DELETE' ] || fail "MacroCom.txt holds: $(cat "$scratch")"
echo "ran the typed line and saved $drawing"
