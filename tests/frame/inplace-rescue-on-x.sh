#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: a save into a drawing with a second name, killed
# half way through the file, then the program as a user meets it. 開く of the drawing shows the
# box of the copies the save left; Return writes nothing and opens the drawing
# as it is. A line drawn and Ctrl+S save it. Opened once more, the box comes again, saying the
# drawing is that later save, whole: the user has not answered for the copies. Return opens the
# later save as it is, and the copies stay.
# Usage: inplace-rescue-on-x.sh program grab-screen write-drawings save-in-place artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
write_drawings="$3"
save_in_place="$4"
artifacts="$5"
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "inplace-rescue-on-x: $*" >&2
    list_windows
    echo "files: $(ls -A "$work" 2>/dev/null | tr '\n' ' ')" >&2
    "$grab" "$artifacts/inplace-rescue-failure.png" || true
    exit 1
}

# The drawing from before the save, and the one the save writes: the same with other numbers.
work="$data/work"
mkdir -p "$work" "$data/drawings"
"$write_drawings" "$data/drawings" || fail "the drawings were not written"
plan="$work/plan.KST"
cp "$data/drawings/section.KST" "$plan"
ln "$plan" "$work/second.KST" # a second name: every save goes into the file itself
sed 's/0/1/g' "$data/drawings/section.KST" >"$data/new.KST"
folder="$XDG_DATA_HOME/KorvelShaper"
mkdir -p "$folder"

# The save, killed once half the new bytes are in the drawing.
coproc saver { exec "$save_in_place" "$folder" "$plan" "$data/new.KST" "$(($(stat -c %s "$plan") / 2))"; }
# Bash forgets saver_PID once it has reaped the killed saver: keep the number.
saver_pid=$saver_PID
read -r said <&"${saver[0]}" || true
[ "$said" = stopped ] || fail "the save did not stop in the drawing"
kill -KILL "$saver_pid"
wait "$saver_pid" 2>/dev/null || true
left=$(ls -A "$work" | wc -l)
[ "$left" -gt 2 ] || fail "the killed save left no copies"

cd "$work"
"$program" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]')

# 開く: the box of the copies; Return writes nothing and opens the drawing as it is.
mixed=$(md5sum <"$plan") mixed_lines=$(line_records "$plan" | wc -l)
keys_to "$frame" ctrl+o
choose_file "$plan"
box=$(wait_window '^警告$')
"$grab" "$artifacts/inplace-rescue-1-offer.png"
keys_to "$box" Return
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')
"$grab" "$artifacts/inplace-rescue-2-as-it-is.png"
[ "$(md5sum <"$plan")" = "$mixed" ] || fail "Return wrote over the drawing"

# A line drawn by two clicks, then Ctrl+S over the drawing.
menu=$(open_menu "$frame" alt+a)
xdotool key --clearmodifiers Return
wait_unmapped "$menu"
eval "$(xdotool getwindowgeometry --shell "$frame")"
x1=$((X + WIDTH / 2 - 100)) y1=$((Y + HEIGHT / 2 + 50))
xdotool mousemove --sync "$x1" "$y1"
xdotool click 1
xdotool mousemove --sync "$((x1 + 200))" "$((y1 - 100))"
xdotool click 1
save_over "$frame" "$plan"
"$grab" "$artifacts/inplace-rescue-3-saved.png"
saved=$(md5sum <"$plan")
[ "$(line_records "$plan" | wc -l)" -gt "$mixed_lines" ] || fail "the line was not saved"

# The program ended and started again on the drawing: the box again, before the drawing's
# window; Return leaves the later save as it is, and the copies where they were.
copies=$(ls -A "$work" | grep -v -x -e plan.KST -e second.KST | sort || true)
[ -n "$copies" ] || fail "the later save removed the killed save's copies"
kill "$pid"
wait "$pid" 2>/dev/null || true
"$program" "$plan" &
pid=$!
box=$(wait_window '^警告$')
"$grab" "$artifacts/inplace-rescue-4-offered-again.png"
keys_to "$box" Return
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')
"$grab" "$artifacts/inplace-rescue-5-reopened.png"
[ "$(md5sum <"$plan")" = "$saved" ] || fail "the later save was changed"
[ "$(ls -A "$work" | grep -v -x -e plan.KST -e second.KST | sort || true)" = "$copies" ] ||
    fail "the copies did not stay: $(ls -A "$work" | tr '\n' ' ')"
echo "the killed save's copies offered with a Return that writes nothing, and again after the later save"
