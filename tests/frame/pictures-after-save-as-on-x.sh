#!/usr/bin/env bash
# Runs under on-x.sh: a drawing holding a red picture beside it ("./pic.bmp") is opened, saved
# as a user saves it under a new name in another folder (File menu, 名前をつけて保存, the
# comments taken as they are, the name typed, Yes to copying the pictures), and redrawn by the
# Home key (全体表示), the window never activated again: the screen must show the picture then
# as before the save. The drawing is then opened again (a later start hands its name over) and
# saved into other folders without its picture: as a native file answering No to the copy, and
# as a JW_CAD file, whose writer never asks. Each file written names the picture where it stays,
# the screen shows it after Home, and again when the file is opened anew. Each window is closed
# before the next opens, so that the red on the screen is the one window's. Pictures of each
# stage go to the artifacts folder.
# Usage: pictures-after-save-as-on-x.sh program grab-screen artifacts-folder drawing
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
fixture="$4"
# Qt's own file dialog, whose name box takes typed keys, whatever the desktop.
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
work="$data/work"
mkdir -p "$work/first" "$work/other"
cp "$fixture" "$work/first/plan.KST"

fail() {
    echo "pictures-after-save-as-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/pictures-save-as-failure.png" || true
    exit 1
}

# A 40 x 30 BMP of pure red (24 bits, rows bottom up, each padded to four bytes).
python3 - "$work/first/pic.bmp" <<'PY'
import struct, sys
width, height = 40, 30
row = b'\x00\x00\xff' * width
row += b'\x00' * (-len(row) % 4)
pixels = row * height
header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], 'wb').write(header + info + pixels)
PY

# The pure red pixels of a picture of the screen (a PNG of 8-bit RGB or RGBA rows).
red_pixels() {
    python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
at, chunks, info = 8, b'', None
while at < len(data):
    size, kind = struct.unpack('>I4s', data[at:at + 8])
    body = data[at + 8:at + 8 + size]
    if kind == b'IHDR':
        info = struct.unpack('>IIBBBBB', body)
    elif kind == b'IDAT':
        chunks += body
    at += 12 + size
width, height, depth, colour = info[:4]
if depth != 8 or colour not in (2, 6):
    sys.exit('unexpected PNG: depth %d, colour type %d' % (depth, colour))
step = 3 if colour == 2 else 4
raw = zlib.decompress(chunks)
stride = width * step
previous = bytearray(stride)
count = 0
for y in range(height):
    start = y * (stride + 1)
    kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
    for x in range(stride):
        a = line[x - step] if x >= step else 0
        b = previous[x]
        c = previous[x - step] if x >= step else 0
        if kind == 1:
            line[x] = (line[x] + a) & 255
        elif kind == 2:
            line[x] = (line[x] + b) & 255
        elif kind == 3:
            line[x] = (line[x] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    for x in range(0, stride, step):
        count += line[x] == 255 and line[x + 1] == 0 and line[x + 2] == 0
    previous = line
print(count)
PY
}

# Waits until the screen shows at least a block of the picture's red; its last picture is kept
# under the name given.
wait_picture_shown() {
    local name="$1" shot="$artifacts/$1.png"
    while :; do
        "$grab" "$shot"
        (($(red_pixels "$shot") >= 2000)) && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for the picture"
        in_time || fail "the picture is not shown ($name)"
        sleep 0.2
    done
}

# Waits until the screen shows no block of the picture's red: the window that showed it closed.
wait_picture_gone() {
    local shot="$artifacts/pictures-save-as-closed.png"
    while :; do
        "$grab" "$shot"
        (($(red_pixels "$shot") < 100)) && return 0
        in_time || fail "the picture still shows after its window closed"
        sleep 0.2
    done
}

# Waits until a window whose name matches the pattern shows (a box or form of an earlier save
# may be kept hidden under the same name); prints its id.
wait_shown() {
    local pattern="$1" id
    while :; do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$pattern\""
        in_time || fail "no window \"$pattern\" shows"
        sleep 0.1
    done
}

# 名前をつけて保存 from the File menu of the frame; the comments as they are; the name typed.
save_as() {
    local name="$1" menu comments dialog
    menu=$(open_menu "$frame" alt+f)
    xdotool key --clearmodifiers a
    wait_unmapped "$menu"
    comments=$(wait_shown '^プロパティー$')
    keys_to "$comments" Return
    dialog=$(wait_shown '名前をつけて保存')
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$name"
    xdotool key --clearmodifiers Return
}

# Answers the question of the writer with the key given; the grab keeps it, under the name given.
answer_question() {
    local key="$1" name="$2" ask
    ask=$(wait_shown '^確認$')
    "$grab" "$artifacts/$name.png"
    keys_to "$ask" "$key"
    wait_gone '^確認$' "$ask"
}

# Closes the active drawing (File menu, 閉じる; it was just saved, nothing is asked).
close_drawing() {
    local menu
    menu=$(open_menu "$frame" alt+f)
    xdotool key --clearmodifiers c
    wait_unmapped "$menu"
    wait_picture_gone
}

# Opens a drawing in the running program as a later start does; sets frame.
open_again() {
    local path="$1" name
    name=$(basename "$path")
    "$program" "$path" || fail "a later start failed to hand $path over"
    frame=$(wait_window "Korvel Shaper - \\[$name\\]")
}

# Waits until the file is written.
wait_written() {
    until [ -s "$1" ]; do
        in_time || fail "$1 was not written"
        sleep 0.1
    done
}

cd "$work"
"$program" "$work/first/plan.KST" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[plan.KST\]')
wait_picture_shown pictures-save-as-1-opened

# Yes to copying the pictures into the new file's folder.
save_as "$work/other/moved.KST"
answer_question y pictures-save-as-2-copy-question
frame=$(wait_window 'Korvel Shaper - \[moved.KST\]')
until [ -f "$work/other/moved.files/pic.bmp" ] && [ -s "$work/other/moved.KST" ]; do
    in_time || fail "the picture or the drawing was not written beside the new name"
    sleep 0.1
done
grep -aq '"./moved.files\\pic.bmp"' "$work/other/moved.KST" ||
    fail "the saved drawing does not refer to its collected picture"

# The next full redraw, by the Home key, in the same window.
keys_to "$frame" Home
wait_picture_shown pictures-save-as-3-redrawn
echo "the picture is shown after the save as $work/other/moved.KST"
close_drawing

# No to the copy: the picture stays in the first folder, and the file written names it there.
mkdir -p "$work/third" "$work/fourth"
open_again "$work/first/plan.KST"
wait_picture_shown pictures-save-as-4-opened-again
save_as "$work/third/kept.KST"
answer_question n pictures-save-as-5-copy-question-no
frame=$(wait_window 'Korvel Shaper - \[kept.KST\]')
wait_written "$work/third/kept.KST"
grep -aqF "\"$work/first/pic.bmp\"" "$work/third/kept.KST" ||
    fail "the drawing saved without its picture does not name it where it stays"
[ ! -e "$work/third/kept.files" ] || fail "the picture was copied though the answer was No"
keys_to "$frame" Home
wait_picture_shown pictures-save-as-6-redrawn-after-no
close_drawing

# As a JW_CAD file, the picture as a picture text (Yes to the writer's question).
open_again "$work/first/plan.KST"
wait_picture_shown pictures-save-as-7-opened-again
save_as "$work/fourth/plan.jwc"
answer_question y pictures-save-as-8-picture-text-question
frame=$(wait_window 'Korvel Shaper - \[plan.jwc\]')
wait_written "$work/fourth/plan.jwc"
grep -aqF "^@BM$work/first/pic.bmp," "$work/fourth/plan.jwc" ||
    fail "the JW_CAD drawing does not name the picture where it stays"
keys_to "$frame" Home
wait_picture_shown pictures-save-as-9-redrawn-after-jwc
close_drawing

# Each file opened anew finds the picture.
open_again "$work/third/kept.KST"
wait_picture_shown pictures-save-as-10-reopened-native
close_drawing
open_again "$work/fourth/plan.jwc"
wait_picture_shown pictures-save-as-11-reopened-jwc
echo "the picture is shown after the saves without it, and in the files opened again"
