#!/usr/bin/env bash
# Runs under on-x.sh: a drawing named relative to the folder the program starts in, as a user
# types it ("cd ~/図面 && korvelshaper plan.KST"), is saved by Ctrl+S (Yes) over that very file,
# though a save moves the current folder to the program folder before it writes; nothing is
# written into the program folder. Then a new drawing's save dialog opens in that folder (the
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

# Drawings of the test's names in the program folder and the home folder, where none belongs.
strays() {
    find "$programs" "$HOME" -iname 'plan.KST' -o -iname 'fresh.KST' 2>/dev/null || true
}

mkdir -p "$work"
cp "$fixture" "$work/plan.KST"
# A time long past: the save gives the file one of now, however coarse the file system's clock.
touch -d '2001-01-01 00:00' "$work/plan.KST"
before=$(stat -c %Y "$work/plan.KST")
cd "$work"
"$program" plan.KST &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')
keys_to "$frame" ctrl+s
box=$(wait_window '^警告$')
"$grab" "$artifacts/relative-1-overwrite-question.png"
keys_to "$box" Return
until [ "$(stat -c %Y "$work/plan.KST")" != "$before" ] || [ -n "$(strays)" ]; do
    in_time || fail "plan.KST was not saved"
    sleep 0.2
done
[ -z "$(strays)" ] || fail "written where the user did not work: $(strays)"
[ "$(stat -c %Y "$work/plan.KST")" != "$before" ] || fail "$work/plan.KST was not saved"
echo "plan.KST, opened by a relative name, saved over itself"

# A new drawing: its save asks for its comments (taken as they are), then opens the dialog.
keys_to "$frame" ctrl+n
frame=$(wait_window 'Korvel Shaper - \[NONAME2\]')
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
