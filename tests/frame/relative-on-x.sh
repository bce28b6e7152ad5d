#!/usr/bin/env bash
# Runs under on-x.sh: drawings named relative to the folder the program starts in, as a user
# types them ("cd ~/図面 && korvelshaper sub/first.KST plan.KST"), open from that folder, though
# the first one's activation moves the current folder to "sub": the window of plan.KST holds its
# five lines, and Ctrl+S (Yes) saves them over that very file, though a save moves the current
# folder to the program folder before it writes; nothing is written into the program folder or
# "sub". Then a new drawing's save dialog opens in that folder (the
# folder used last), where a name typed alone saves it. Pictures of the frame and of the dialog go
# to the artifacts folder.
# Usage: relative-on-x.sh program grab-screen artifacts-folder drawing
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
fixture="$4"
# Qt's own file dialog, whose name box takes typed keys, whatever the desktop.
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
export HOME="$data/home"
mkdir -p "$HOME"
programs="$XDG_DATA_HOME/KorvelShaper"
work="$data/図面"

fail() {
    echo "relative-on-x: $*" >&2
    list_windows
    find "$work" "$programs" "$HOME" -name '*.[Kk][Ss][Tt]' >&2 || true
    "$grab" "$artifacts/relative-failure.png" || true
    exit 1
}

# Drawings of the test's names in the program folder, the home folder and "sub", where none
# belongs.
strays() {
    find "$programs" "$HOME" "$work/sub" -iname 'plan.KST' -o -iname 'fresh.KST' 2>/dev/null ||
        true
}

mkdir -p "$work/sub"
cp "$fixture" "$work/sub/first.KST"
# The drawing's one line and four more below it.
awk '{ print } /^<LINE>\r?$/ {
    for (y = 20; y <= 50; y += 10) printf "10,%d,50,%d,1,1,0,1,1,\"\",0\r\n", y, y
}' "$fixture" >"$work/plan.KST"
[ "$(line_records "$work/plan.KST" | grep -c .)" = 5 ] || fail "plan.KST was not made"
# A time long past: the save gives the file one of now, however coarse the file system's clock.
touch -d '2001-01-01 00:00' "$work/plan.KST"
before=$(stat -c %Y "$work/plan.KST")
cd "$work"
"$program" sub/first.KST plan.KST &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')
keys_to "$frame" ctrl+s
# The overwrite question of plan.KST; a drawing taken for a new one of another folder is written
# there without one.
until box=$(xdotool search --name '^警告$' 2>/dev/null | tail -n 1) && [ -n "$box" ]; do
    [ -z "$(strays)" ] || fail "written where the user did not work: $(strays)"
    in_time || fail "no overwrite question for plan.KST"
    sleep 0.1
done
"$grab" "$artifacts/relative-1-overwrite-question.png"
keys_to "$box" Return
until [ "$(stat -c %Y "$work/plan.KST")" != "$before" ] || [ -n "$(strays)" ]; do
    in_time || fail "plan.KST was not saved"
    sleep 0.2
done
[ -z "$(strays)" ] || fail "written where the user did not work: $(strays)"
[ "$(stat -c %Y "$work/plan.KST")" != "$before" ] || fail "$work/plan.KST was not saved"
lines=$(line_records "$work/plan.KST" | grep -c . || true)
[ "$lines" = 5 ] || fail "plan.KST holds $lines lines after the save, not its five"
echo "plan.KST, opened by a relative name after another, saved over itself with its five lines"

# A new drawing: its save asks for its comments (taken as they are), then opens the dialog.
keys_to "$frame" ctrl+n
frame=$(wait_window 'Korvel Shaper - \[NONAME[0-9]+\]')
keys_to "$frame" ctrl+s
comments=$(wait_window '^プロパティー$')
keys_to "$comments" Return
dialog=$(wait_window '名前をつけて保存')
"$grab" "$artifacts/relative-2-new-drawing-save-dialog.png"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 fresh
xdotool key --clearmodifiers Return
frame=$(wait_window 'Korvel Shaper - \[fresh.Kst\]')
[ -s "$work/fresh.Kst" ] || fail "the name typed alone did not save into $work"
[ -z "$(strays)" ] || fail "written where the user did not work: $(strays)"
echo "the new drawing's save dialog opened in $work"
