#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: keys typed while the program is busy with a file act
# after it, in order, as a user types them.
# - 開く of a large plan; Ctrl+G and the first letters of a comment typed while it is read, the
#   rest and Return as the read ends: the comment is the name typed.
# - 名前をつけて保存 of the plan as a JW_CAD drawing, its polygons kept as they are: Ctrl+G, a
#   name and Return typed while it writes; the save's message of the polygons left out shows from
#   inside the save and is answered by Return once it has the focus; then the comments form takes
#   the keys typed before: the comment is the name typed.
# Each comment is read back from the drawing saved after it. Pictures go to the artifacts folder.
# Usage: typed-across-waits-on-x.sh program grab-screen write-plan watch-screen artifacts [shapes]
set -euo pipefail
program="$1"
grab="$2"
writer="$3"
watch="$4"
artifacts="$5"
shapes="${6:-200000}"
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/fit/x-leaks.supp"

fail() {
    echo "typed-across-waits-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/typed-across-waits-failure.png" || true
    exit 1
}

work="$data/work"
mkdir -p "$work"
plan="$work/plan.KST"
"$writer" "$plan" "$shapes" || fail "the plan could not be written"
cd "$work"
"$program" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]')

visible() {
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}
# Types text a key at a time to the window with the focus, as a user types it.
type_keys() {
    local text="$1" i
    for ((i = 0; i < ${#text}; ++i)); do
        xdotool key --clearmodifiers "${text:i:1}"
    done
}
# Waits until the drawing's first paint stands still: by then what was typed has been handed on.
wait_painted() {
    eval "$(xdotool getwindowgeometry --shell "$frame")"
    # shellcheck disable=SC2153 # set by the eval
    "$watch" still "$((X + WIDTH / 4))" "$((Y + HEIGHT / 4))" "$((WIDTH / 2))" "$((HEIGHT / 3))" \
        "$(ms_left)" >/dev/null || fail "the drawing did not stand still"
}
# The first comment the drawing saved as a native file holds.
native_comment() {
    tr -d '\r' <"$1" | sed -n 's/^COMMENT1=//p' | head -n 1
}
# Fails while a comments form waits for keys that were lost.
no_form_left() {
    ! visible '^プロパティー' || fail "$1: the comments form waits for keys that never came"
}

# 開く: Ctrl+G and "op" while the plan is read (when the read lasts until they are typed), "enA"
# and Return as it ends.
keys_to "$frame" ctrl+o
choose_file "$plan"
typed_during=
until visible 'Korvel Shaper - \[plan\.KST\]'; do
    if [ -z "$typed_during" ] && visible '^plan\.KST'; then
        xdotool key --clearmodifiers ctrl+g
        type_keys op
        typed_during=yes
    fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the open"
    in_time || fail "the plan did not open"
done
[ -n "$typed_during" ] || { xdotool key --clearmodifiers ctrl+g && type_keys op; }
type_keys enA
xdotool key --clearmodifiers Return
frame=$(wait_window 'Korvel Shaper - \[plan\.KST\]')
wait_painted
"$grab" "$artifacts/typed-across-waits-1-opened.png"
no_form_left "the open"
save_over "$frame" "$plan"
[ "$(native_comment "$plan")" = openA ] ||
    fail "the open: the comment is \"$(native_comment "$plan")\", not openA${typed_during:+ (Ctrl+G typed during the read)}"
echo "the open: Ctrl+G ${typed_during:+and \"op\" typed during the read, }\"enA\" as it ended: kept"

# 名前をつけて保存 as a JW_CAD drawing: its comments form (Return keeps the comment), the file's
# name, いいえ to the polygons' conversion; then Ctrl+G, "jwB" and Return typed during the save.
menu=$(open_menu "$frame" alt+f)
xdotool key --clearmodifiers a
wait_unmapped "$menu"
form=$(wait_window '^プロパティー')
keys_to "$form" Return
wait_gone '^プロパティー' "$form"
dialog=$(wait_window '^名前をつけて保存$')
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$work/plan.jwc"
xdotool key --clearmodifiers Return
question=$(wait_window '^確認$')
keys_to "$question" n
wait_gone '^確認$' "$question"
wait_focus "$frame"
xdotool key --clearmodifiers ctrl+g
type_keys jwB
xdotool key --clearmodifiers Return
message=$(wait_window '^JW_CAD')
"$grab" "$artifacts/typed-across-waits-2-message.png"
keys_to "$message" Return
wait_gone '^JW_CAD' "$message"
frame=$(wait_window 'Korvel Shaper - \[plan\.jwc\]')
wait_painted
no_form_left "the JW_CAD save"
"$grab" "$artifacts/typed-across-waits-3-saved.png"
# Saved again as a native drawing beside it (Ctrl+G's keys went into the comment, not the file).
menu=$(open_menu "$frame" alt+f)
xdotool key --clearmodifiers a
wait_unmapped "$menu"
form=$(wait_window '^プロパティー')
keys_to "$form" Return
wait_gone '^プロパティー' "$form"
dialog=$(wait_window '^名前をつけて保存$')
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$work/after.KST"
xdotool key --clearmodifiers Return
until [ -s "$work/after.KST" ]; do
    in_time || fail "the JW_CAD save: the drawing was not saved again"
    sleep 0.2
done
comment=$(native_comment "$work/after.KST")
[ "$comment" = openAjwB ] || [ "$comment" = jwB ] ||
    fail "the JW_CAD save: the comment is \"$comment\", not the name typed (jwB)"
echo "the JW_CAD save with its message: Ctrl+G, \"jwB\" and Return typed during it: kept"
