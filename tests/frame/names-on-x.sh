#!/usr/bin/env bash
# Runs under on-x.sh: drawings whose names hold characters Shift-JIS lacks. The program starts
# with "café.KST" on its command line; a later start hands over "한글.KST" in a folder
# "Entwürfe/". Each must show under its own name in the frame's title and be saved over its own
# file by Ctrl+S (Yes), with no file or folder of a changed name ("caf?.KST", "Entw?rfe")
# appearing. Then names that archives of other systems leave are handed over: "dwg\plan.KST" (a
# backslash is a character of a name here) beside a folder "dwg" holding another "plan.KST", and
# a Shift-JIS name, whose bytes are no UTF-8. Each must show under its own name and be saved over
# its own file, the other files left as they were. Pictures of the frame go to the artifacts
# folder.
# Usage: names-on-x.sh program grab-screen artifacts-folder drawing
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
fixture="$4"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "names-on-x: $*" >&2
    list_windows
    find "$data/work" >&2 || true
    "$grab" "$artifacts/names-failure.png" || true
    exit 1
}

# Saves the active drawing over its file (Ctrl+S, Yes in the overwrite question) and waits until
# the file has been replaced: the save writes a new file and renames it over the old one.
save_in_place() {
    local window="$1" file="$2" before box
    before=$(stat -c %i "$file")
    keys_to "$window" ctrl+s
    box=$(wait_window '^警告$')
    keys_to "$box" Return
    until [ "$(stat -c %i "$file")" != "$before" ]; do
        in_time || fail "$file was not saved"
        sleep 0.2
    done
}

# Every name under the work folder holds no '?' and no U+FFFD: no file or folder was made under a
# changed name.
expect_no_changed_names() {
    local lost
    lost=$(printf '\xef\xbf\xbd')
    if find "$work" -name '*\?*' -o -name "*$lost*" | grep -q .; then
        fail "files of a changed name: $(find "$work" -name '*\?*' -o -name "*$lost*")"
    fi
}

# Without a window manager no title bar shows: the window menu lists the drawing by its caption.
show_window_menu() {
    local picture="$1" menu
    menu=$(open_menu "$frame" alt+w)
    "$grab" "$picture"
    xdotool key --clearmodifiers Escape
    wait_unmapped "$menu"
}

start_on_copy "$fixture" "café.KST"
show_window_menu "$artifacts/names-1-cafe.png"
save_in_place "$frame" "$drawing"
expect_no_changed_names
lines=$(line_records "$drawing" | grep -c . || true)
[ "$lines" = 1 ] || fail "café.KST holds $lines lines after the save, not its one"
echo "café.KST opened under its own name and saved over itself"

mkdir -p "$work/Entwürfe"
second="$work/Entwürfe/한글.KST"
cp "$fixture" "$second"
"$program" "$second"
frame=$(wait_window 'Korvel Shaper - \[한글.KST\]')
show_window_menu "$artifacts/names-2-handed-over.png"
save_in_place "$frame" "$second"
expect_no_changed_names
[ "$(ls "$work" | sort | tr '\n' ' ')" = "Entwürfe café.KST " ] ||
    fail "the work folder holds $(ls "$work")"
[ "$(ls "$work/Entwürfe")" = "한글.KST" ] || fail "Entwürfe/ holds $(ls "$work/Entwürfe")"
echo "Entwürfe/한글.KST handed over, opened under its own name and saved over itself"

mkdir -p "$work/dwg"
backslashed="$work/dwg\\plan.KST"
cp "$fixture" "$backslashed"
echo "another drawing" >"$work/dwg/plan.KST"
"$program" "$backslashed"
frame=$(wait_window 'Korvel Shaper - \[dwg\\plan\.KST\]' 30)
show_window_menu "$artifacts/names-3-backslash.png"
save_in_place "$frame" "$backslashed"
lines=$(line_records "$backslashed" | grep -c . || true)
[ "$lines" = 1 ] || fail "dwg\\plan.KST holds $lines lines after the save, not its one"
[ "$(cat "$work/dwg/plan.KST")" = "another drawing" ] || fail "dwg/plan.KST was written over"
echo "dwg\\plan.KST handed over, opened under its own name and saved over itself"

shift_jis="$work/$(printf '\x8c\x76\x89\xe6').KST" # 計画.KST as Shift-JIS bytes
cp "$fixture" "$shift_jis"
"$program" "$shift_jis"
frame=$(wait_window 'Korvel Shaper - \[計画\.KST\]' 30)
show_window_menu "$artifacts/names-4-shift-jis.png"
save_in_place "$frame" "$shift_jis"
expect_no_changed_names
lines=$(line_records "$shift_jis" | grep -c . || true)
[ "$lines" = 1 ] || fail "the Shift-JIS name holds $lines lines after the save, not its one"
expected=$(printf '%s\n' "$work/café.KST" "$work/Entwürfe/한글.KST" "$backslashed" \
    "$work/dwg/plan.KST" "$shift_jis" | sort)
[ "$(find "$work" -type f | sort)" = "$expected" ] ||
    fail "the work folder holds $(find "$work" -type f)"
echo "the Shift-JIS name handed over, opened under its own name and saved over itself"
