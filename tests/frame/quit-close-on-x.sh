#!/usr/bin/env bash
# Runs under on-x.sh, with no window manager: the program told to quit (ファイル → 終了) with a
# changed drawing, and while it asks whether to save it, the frame receives the window system's
# close request (WM_DELETE_WINDOW, as a window manager's close box sends it, or a desktop session
# that ends), once and then twice. The request ends nothing: the same question stands, キャンセル
# keeps the program with its drawing (終了 asks again), and いいえ ends it with status 0, no
# sanitizer report and no lock file left. Pictures go to the artifacts folder.
# Usage: quit-close-on-x.sh program grab-screen close-request artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
close_request="$3"
artifacts="$4"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/fit/x-leaks.supp}"

fail() {
    echo "quit-close-on-x: $*" >&2
    list_windows
    "$grab" "$artifacts/quit-close-failure.png" || true
    exit 1
}

# 終了 from the file menu; prints the id of the question it asks.
quit_asks() {
    local menu
    menu=$(open_menu "$frame" alt+f)
    xdotool key --clearmodifiers x
    wait_unmapped "$menu"
    wait_window '^情報$'
}

cd "$data"
"$program" 2>"$data/stderr" &
pid=$!
frame=$(wait_window 'Korvel Shaper - \[NONAME1\]')

draw_a_line "$frame"

for requests in 1 2; do
    question=$(quit_asks)
    for _ in $(seq "$requests"); do
        "$close_request" "$frame" || fail "the close request was not sent"
    done
    # The requests reach the program before the keys below: the question that takes them is the
    # one asked before the requests, the program still running.
    keys_to "$question" Escape || fail "the question did not stand through $requests close requests"
    wait_gone '^情報$' "$question"
    "$grab" "$artifacts/quit-close-$requests-cancelled.png"
    kill -0 "$pid" 2>/dev/null || fail "the program ended after $requests close requests"
    echo "$requests close requests during the quit's question: キャンセル kept the program"
done

# Asked again, the request once more, and いいえ: the program ends as the answer says.
question=$(quit_asks)
"$close_request" "$frame" || fail "the close request was not sent"
"$grab" "$artifacts/quit-close-3-asked.png"
keys_to "$question" alt+n || fail "the question did not stand through the close request"
wait_clean_end "$data/stderr" "いいえ after a close request"
echo "いいえ after a close request ended the program cleanly"
