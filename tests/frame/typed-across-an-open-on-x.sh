#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: keys typed while the program opens a large plan act
# after it, in order, as a user types them. 開く of the plan; Ctrl+G and the first letters of a
# comment typed while it is read (when the read lasts until they are typed), the rest and Return
# as it ends. The comments form takes them all: the comment, read back from the drawing saved
# after it, is the name typed. Pictures go to the artifacts folder.
# Usage: typed-across-an-open-on-x.sh program grab-screen write-plan watch-screen artifacts [shapes]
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
    echo "typed-across-an-open-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/typed-across-an-open-failure.png" || true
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
"$grab" "$artifacts/typed-across-an-open-1-opened.png"
# The comments form, which the held Ctrl+G opened, goes with the Return typed last.
wait_gone '^プロパティー'
save_over "$frame" "$plan"
[ "$(native_comment "$plan")" = openA ] ||
    fail "the comment is \"$(native_comment "$plan")\", not openA${typed_during:+ (Ctrl+G typed during the read)}"
echo "Ctrl+G ${typed_during:+and \"op\" typed during the read, }\"enA\" and Return as it ended: kept"
