#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: keys typed while the program opens a large plan act
# after it, in order, as a user types them. 開く of the plan; Ctrl+G, a comment, Return and Ctrl+S
# typed while it is read (the read waits at the tests' gate until they have been typed). The
# comments form takes the comment and goes with the Return; the Ctrl+S typed after it saves the
# plan (the overwrite question answered): the comment read back from the file is the one typed.
# Pictures go to the artifacts folder.
# Usage: typed-across-an-open-on-x.sh seamed-program grab-screen write-plan watch-screen artifacts [shapes]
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

# 開く, the read held at the gate; Ctrl+G, "openA", Return and Ctrl+S typed to the frame meanwhile.
close_gate
keys_to "$frame" ctrl+o
choose_file "$plan"
wait_at_gate read
keys_to "$frame" ctrl+g
type_keys openA
xdotool key --clearmodifiers Return ctrl+s
open_gate

# The Ctrl+S typed last asks before it writes over the plan.
answer_the_held_save "$artifacts/typed-across-an-open-1-saving.png" \
    "$artifacts/typed-across-an-open-2-saved.png"
echo "Ctrl+G, \"openA\", Return and Ctrl+S typed during the read: the comment kept, the plan saved"
