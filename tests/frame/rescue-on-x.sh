#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: the program started over a program folder that
# holds the autosaves a killed run left ("AutoNONAME1.bak", "Autoplan.bak"). Its message must
# name the folder they went to; by then they are there with their bytes, under names no autosave
# writes. Answered with Return, the frame shows "NONAME1"; 開く with the path of a rescued copy
# typed into the dialog opens it as a drawing.
# Usage: rescue-on-x.sh program grab-screen write-drawings artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
write_drawings="$3"
artifacts="$4"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "rescue-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/rescue-failure.png" || true
    exit 1
}

# The killed run's autosaves: native drawings of lines and a circle.
mkdir -p "$data/drawings"
"$write_drawings" "$data/drawings" || fail "the drawings were not written"
folder="$XDG_DATA_HOME/KorvelShaper"
mkdir -p "$folder"
cp "$data/drawings/section.KST" "$folder/AutoNONAME1.bak"
cp "$data/drawings/section.KST" "$folder/Autoplan.bak"
rescued="$folder/rescued"

cd "$data"
"$program" &
pid=$!
box=$(wait_window '^情報$')
"$grab" "$artifacts/rescue-1-message.png"
for name in AutoNONAME1 Autoplan; do
    cmp -s "$data/drawings/section.KST" "$rescued/$name.KST" ||
        fail "$name.bak is not in $rescued as $name.KST with its bytes"
    [ ! -e "$folder/$name.bak" ] || fail "$name.bak is still where the next autosave writes"
done
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]')
wait_focus "$frame"

keys_to "$frame" ctrl+o
choose_file "$rescued/Autoplan.KST"
wait_window 'Korvel Shaper - \[Autoplan.KST\]' >/dev/null
"$grab" "$artifacts/rescue-2-opened.png"
echo "autosaves moved to $rescued, told, and one opened"
