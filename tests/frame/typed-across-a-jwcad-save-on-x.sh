#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: keys typed while the program saves a large plan as a
# JW_CAD drawing act after the save, in order, as a user types them, though the save shows its
# message of the polygons it left out from inside it, over the window they were typed into.
# 名前をつけて保存 of the plan as plan.jwc, its polygons kept as they are (いいえ to their
# conversion); Ctrl+G and the first letters of a comment typed while it writes (the write waits at
# the tests' gate until they have been typed); the message answered once it has the focus; the
# rest and Return.
# The comments form takes them all: the comment, read back from the drawing saved as a native file
# after it, is the name typed. Pictures go to the artifacts folder.
# Usage: typed-across-a-jwcad-save-on-x.sh seamed-program grab-screen write-plan watch-screen artifacts
#        [shapes]
set -euo pipefail
program="$1"
grab="$2"
writer="$3"
watch="$4"
artifacts="$5"
shapes="${6:-1000000}"
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/fit/x-leaks.supp"

fail() {
    echo "typed-across-a-jwcad-save-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/typed-across-a-jwcad-save-failure.png" || true
    exit 1
}

work="$data/work"
mkdir -p "$work"
plan="$work/plan.KST"
"$writer" "$plan" "$shapes" without-texts || fail "the plan could not be written"
cd "$work"
"$program" "$plan" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[plan\.KST\]')

# 名前をつけて保存 of the drawing in the frame under the path given: its comments form taken as
# it stands (pictured when a name is given), then the path typed into the save dialog.
save_as() {
    local path="$1" picture="${2:-}" menu form dialog
    menu=$(open_menu "$frame" alt+f)
    xdotool key --clearmodifiers a
    wait_unmapped "$menu"
    form=$(wait_window '^プロパティー')
    [ -z "$picture" ] || "$grab" "$artifacts/$picture"
    keys_to "$form" Return
    wait_gone '^プロパティー' "$form"
    dialog=$(wait_window '^名前をつけて保存$')
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$path"
    xdotool key --clearmodifiers Return
}

wait_painted
# 名前をつけて保存 as plan.jwc, いいえ to the polygons' conversion, the write held at the gate;
# Ctrl+G and "jw" typed to the frame meanwhile; "cB" and Return once its message of the polygons
# left out has been answered and the comments form has the focus.
close_gate
save_as "$work/plan.jwc"
question=$(wait_window '^確認$')
"$grab" "$artifacts/typed-across-a-jwcad-save-1-question.png"
keys_to "$question" n
wait_gone '^確認$' "$question"
wait_at_gate write
keys_to "$frame" ctrl+g
type_keys jw
open_gate
message=$(wait_window '^JW_CAD')
"$grab" "$artifacts/typed-across-a-jwcad-save-2-message.png"
keys_to "$message" Return
wait_gone '^JW_CAD' "$message"
# Without a window manager, keys typed before a window of the program has the X focus again go
# to no window at all: the rest is typed once the comments form the held Ctrl+G opens has it.
form=$(wait_window '^プロパティー')
wait_focus "$form"
type_keys cB
xdotool key --clearmodifiers Return
frame=$(wait_window 'Korvel Shaper - \[plan\.jwc\]')
wait_painted
"$grab" "$artifacts/typed-across-a-jwcad-save-3-saved.png"
# The comments form, which the held Ctrl+G opened, goes with the Return typed last.
wait_gone '^プロパティー'
[ -s "$work/plan.jwc" ] || fail "no JW_CAD drawing was written"
# Saved again as a native drawing beside it, the comments form pictured with the comment.
save_as "$work/after.KST" typed-across-a-jwcad-save-4-comments.png
until [ -s "$work/after.KST" ]; do
    in_time || fail "the drawing was not saved again"
    sleep 0.2
done
comment=$(native_comment "$work/after.KST")
[ "$comment" = jwcB ] || fail "the comment is \"$comment\", not jwcB"
echo "Ctrl+G and \"jw\" typed during the write, \"cB\" and Return after its message: kept"
