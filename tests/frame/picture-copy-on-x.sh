#!/usr/bin/env bash
# Runs under on-x.sh: the picture copy as a user meets it, driven only by X input events. A line
# is drawn on a new drawing (Alt+A, Return, two clicks), "画像コピー" is picked from the edit menu
# (Alt+E opens it with its first item that can be chosen, Return), a range around the line is given by two
# clicks and the size bar's offer taken (Return). Another client then reads the clipboard as
# xclip does: both the SVG and the PNG must be there, the SVG sized in millimetres with the
# line in it, the PNG a picture with dark pixels. Both are saved in the artifacts folder. The size
# bar must end inside the frame.
# Usage: picture-copy-on-x.sh program grab-screen artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
work="$data/work"
mkdir -p "$work"
fail() {
    echo "picture-copy-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/picture-copy-failure.png" || true
    exit 1
}

# The clipboard's targets, as another client asks for them.
targets() {
    xclip -selection clipboard -t TARGETS -o 2>/dev/null || true
}

cd "$work"
"$program" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]')

menu=$(open_menu "$frame" alt+a)
xdotool key --clearmodifiers Return
wait_unmapped "$menu"
eval "$(xdotool getwindowgeometry --shell "$frame")"
frame_right=$((X + WIDTH))
x1=$((X + WIDTH / 2 - 100)) y1=$((Y + HEIGHT / 2 + 50))
x2=$((x1 + 200)) y2=$((y1 - 100))
xdotool mousemove --sync "$x1" "$y1"
xdotool click 1
xdotool mousemove --sync "$x2" "$y2"
xdotool click 1
"$grab" "$artifacts/picture-copy-1-line.png"

menu=$(open_menu "$frame" alt+e)
"$grab" "$artifacts/picture-copy-2-edit-menu.png"
xdotool key --clearmodifiers Return
wait_unmapped "$menu"
xdotool mousemove --sync "$((x1 - 30))" "$((y1 + 30))"
xdotool click 1
xdotool mousemove --sync "$((x2 + 30))" "$((y2 - 30))"
xdotool click 1
bar=$(wait_window '^図の大きさを入力してください')
"$grab" "$artifacts/picture-copy-3-size-bar.png"
eval "$(xdotool getwindowgeometry --shell "$bar")"
((X + WIDTH <= frame_right)) || fail "the size bar ends at $((X + WIDTH)), past the frame at $frame_right"
keys_to "$bar" Return
wait_gone '^図の大きさを入力してください' "$bar"

until targets | grep -qx 'image/svg+xml' && targets | grep -qx 'image/png'; do
    in_time || fail "the clipboard offers no SVG and PNG: $(targets | tr '\n' ' ')"
    sleep 0.2
done
"$grab" "$artifacts/picture-copy-4-copied.png"
svg="$artifacts/picture-copy.svg"
png="$artifacts/picture-copy.png"
xclip -selection clipboard -t image/svg+xml -o >"$svg"
xclip -selection clipboard -t image/png -o >"$png"

grep -q '<svg width="[0-9.]*mm" height="[0-9.]*mm"' "$svg" || fail "the SVG has no size in mm"
grep -q '<path' "$svg" || fail "the SVG holds no path for the line"
python3 - "$png" <<'EOF' || fail "the PNG is no picture of the line"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
assert width > 100 and height > 50 and depth == 8 and colour == 2, (width, height, depth, colour)
chunks, at = b"", 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IDAT":
        chunks += data[at + 8:at + 8 + length]
    at += 12 + length
raw = zlib.decompress(chunks)
# Each row's filter undone (3 bytes a pixel), then the pixels whose red is dark counted.
dark = 0
stride = 1 + 3 * width
prior = bytearray(3 * width)
for row in range(height):
    line = raw[row * stride:(row + 1) * stride]
    kind, pixels = line[0], bytearray(line[1:])
    for i in range(len(pixels)):
        left = pixels[i - 3] if i >= 3 else 0
        up, corner = prior[i], prior[i - 3] if i >= 3 else 0
        if kind == 1: pixels[i] = (pixels[i] + left) & 255
        elif kind == 2: pixels[i] = (pixels[i] + up) & 255
        elif kind == 3: pixels[i] = (pixels[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            pixels[i] = (pixels[i] + pred) & 255
    dark += sum(1 for i in range(0, len(pixels), 3) if pixels[i] < 100)
    prior = pixels
assert dark > 50, dark
print(f"PNG {width} x {height}, {dark} dark pixels")
EOF
echo "copied the picture: $(wc -c <"$svg") bytes of SVG, $(wc -c <"$png") bytes of PNG"
