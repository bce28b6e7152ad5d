#!/usr/bin/env bash
# Runs under on-x.sh: the file browser as a user meets it, driven only by X key events. A folder
# of drawings made by the program's own writers is the open dialog's folder; File, then
# もうひとつの開く opens the browser (detail view, the comment columns filled for the JW_CAD
# drawings and the native one); the view menu by keys (Shift+F10, V, G) shows large icons with
# their thumbnails, each drawing whole; the first letters of a name, F2, a new name and Enter rename
# the file on disk; the first letters of another drawing and Enter open it. Pictures of each
# stage go to the artifacts folder.
# Usage: browse-on-x.sh program grab-screen write-drawings artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
writer="$3"
artifacts="$4"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
drawings="$data/drawings"
mkdir -p "$drawings"

fail() {
    echo "browse-on-x: $*" >&2
    echo "files: $(ls -A "$drawings" 2>/dev/null | tr '\n' ' ')" >&2
    "$grab" "$artifacts/browse-failure.png" || true
    exit 1
}

"$writer" "$drawings" || fail "the drawings could not be written"
# The open dialog's folder is the drawings' folder.
mkdir -p "$XDG_DATA_HOME/KorvelShaper"
printf '[File]\r\nWorkDataIn=%s\r\n' "$drawings" >"$XDG_DATA_HOME/KorvelShaper/Korvshap.ini"

cd "$data"
"$program" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]')
sleep 0.5

keys_to "$frame" alt+f
sleep 0.5
xdotool key --clearmodifiers f
browser=$(wait_window 'ファイルの選択')
sleep 1
"$grab" "$artifacts/browse-1-detail.png"

keys_to "$browser" shift+F10
sleep 0.5
xdotool key --clearmodifiers v
sleep 0.3
xdotool key --clearmodifiers g
sleep 2
"$grab" "$artifacts/browse-2-large-icons.png"

keys_to "$browser" p l a
sleep 0.3
xdotool key --clearmodifiers F2
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "renamed.jwc"
xdotool key --clearmodifiers Return
until [ -f "$drawings/renamed.jwc" ] && [ ! -e "$drawings/plan.jwc" ]; do
    in_time || fail "plan.jwc was not renamed to renamed.jwc"
    sleep 0.2
done
sleep 1
xdotool search --name 'ファイルの選択' >/dev/null 2>&1 || fail "the rename's Enter closed the browser"
"$grab" "$artifacts/browse-3-renamed.png"

keys_to "$browser" s e c
sleep 0.3
xdotool key --clearmodifiers Return
wait_window 'Korvel Shaper - \[section.KST\]' >/dev/null
sleep 0.5
"$grab" "$artifacts/browse-4-opened.png"
echo "renamed plan.jwc and opened section.KST through the browser"
