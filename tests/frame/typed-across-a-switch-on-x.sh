#!/usr/bin/env bash
# Runs under on-x.sh, with a window manager (openbox) that it starts: keys typed while the program
# opens a large plan act once the user has come back from another program. 開く of the plan;
# Ctrl+G, a comment, Return and Ctrl+S typed to the frame while it is read (the read waits at the
# tests' gate until they have been typed); another program's window activated before the read
# goes on, as a user switches away; the plan is painted meanwhile. Once the frame has been
# activated again, the comments form takes the comment and goes with the Return, and the Ctrl+S
# saves the plan (the overwrite question answered): the comment read back from the file is the
# one typed. Pictures go to the artifacts folder.
# Usage: typed-across-a-switch-on-x.sh seamed-program other-program grab-screen write-plan watch-screen
#        artifacts [shapes]
set -euo pipefail
program="$1"
other_program="$2"
grab="$3"
writer="$4"
watch="$5"
artifacts="$6"
shapes="${7:-200000}"
export QT_QPA_PLATFORMTHEME=generic
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/fit/x-leaks.supp"

fail() {
    echo "typed-across-a-switch-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/typed-across-a-switch-failure.png" || true
    exit 1
}

# The window manager and the other program end with the test, before the session's own cleanup.
wm=
other=
end_helpers() {
    for helper in $other $wm; do
        kill "$helper" 2>/dev/null || true
        wait "$helper" 2>/dev/null || true
    done
    cleanup
}
trap end_helpers EXIT

# The window manager, ready once it runs its start-up command.
openbox --sm-disable --startup "touch $data/wm-ready" &
wm=$!
until [ -e "$data/wm-ready" ]; do
    kill -0 "$wm" 2>/dev/null || fail "the window manager did not start"
    in_time || fail "the window manager was not ready"
    sleep 0.1
done

work="$data/work"
mkdir -p "$work"
plan="$work/plan.KST"
"$writer" "$plan" "$shapes" || fail "the plan could not be written"
cd "$work"
"$program" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]')
"$other_program" 'other program' >"$data/other-keys" &
other=$!
elsewhere=$(wait_window '^other program$')

# 開く, the read held at the gate; Ctrl+G, "openA", Return and Ctrl+S typed to the frame meanwhile;
# then the other program activated.
close_gate
keys_to "$frame" ctrl+o
choose_file "$plan"
wait_at_gate read
keys_to "$frame" ctrl+g
type_keys openA
xdotool key --clearmodifiers Return ctrl+s
xdotool windowactivate --sync "$elsewhere"
wait_focus "$elsewhere"
# The user types into the other program: the window manager no longer lets the program take the
# focus back when the read ends.
xdotool key --clearmodifiers x
open_gate

# The read ends and the plan is painted while the other program has the focus.
frame=$(wait_window 'Korvel Shaper - \[plan\.KST\]')
wait_painted
# The program has not taken the focus back: a key typed now reaches the other program, and no
# question of the program has come up while the user is away.
xdotool key --clearmodifiers y
until grep -qx y "$data/other-keys"; do
    visible '^警告$' && fail "the program asked while the user was in another program"
    in_time || fail "a key typed in the other program did not reach it"
    sleep 0.1
done
[ "$(xdotool getwindowfocus)" = "$elsewhere" ] || fail "the program took the focus back"
visible '^警告$' && fail "the program asked while the user was in another program"
"$grab" "$artifacts/typed-across-a-switch-1-elsewhere.png"

# Back to the program: the Ctrl+S typed last asks before it writes over the plan.
xdotool windowactivate --sync "$frame"
answer_the_held_save "$artifacts/typed-across-a-switch-2-saving.png" \
    "$artifacts/typed-across-a-switch-3-saved.png"
echo "Ctrl+G, \"openA\", Return and Ctrl+S typed during the read, the user away meanwhile: they acted on the return"
