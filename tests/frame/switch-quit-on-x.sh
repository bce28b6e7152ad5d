#!/usr/bin/env bash
# Runs under on-x.sh: the program started on three drawings (maximised in their windows, as it
# opens them), ウィンドウ → 1 chosen by keys, and at once ファイル → 終了, so that the exit comes
# while the redraw the switch queued is waiting or under way. The program must end by itself,
# with exit status 0, no sanitizer report and no lock file left, every run.
# Usage: switch-quit-on-x.sh program grab-screen artifacts-folder runs drawing...
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
runs="$4"
shift 4
drawings=("$@")
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
# A sanitizer build's leak check at the end passes over what the X platform's D-Bus connection
# keeps until the process ends.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/fit/x-leaks.supp"

fail() {
    echo "switch-quit-on-x: $*" >&2
    "$grab" "$artifacts/switch-quit-failure.png" || true
    exit 1
}

work="$data/work"
mkdir -p "$work"
names=()
for drawing in "${drawings[@]}"; do
    cp "$drawing" "$work/"
    names+=("$(basename "$drawing")")
done
cd "$work"
last="${names[-1]//./\\.}"

for run in $(seq "$runs"); do
    "$program" "${names[@]}" 2>"$data/stderr" &
    pid=$!
    frame=$(wait_window "Korvel Shaper - \\[$last\\]")
    [ "$run" = 1 ] && "$grab" "$artifacts/switch-quit-opened.png"
    menu=$(open_menu "$frame" alt+w)
    [ "$run" = 1 ] && "$grab" "$artifacts/switch-quit-menu.png"
    xdotool key --clearmodifiers 1
    wait_unmapped "$menu"
    [ "$run" = 1 ] && "$grab" "$artifacts/switch-quit-switched.png"
    keys_to "$frame" alt+f
    xdotool key --clearmodifiers x
    # The program ends by itself; one that hangs fails at the test's deadline.
    wait_clean_end "$data/stderr" "run $run, 終了"
done
echo "switch and quit: $runs of $runs runs ended cleanly"
