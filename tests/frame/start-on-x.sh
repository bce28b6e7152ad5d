#!/usr/bin/env bash
# Runs under on-x.sh: starts the program (or the given command, such as ./run.sh) with a fresh
# program folder and waits for its frame to show the first drawing "NONAME1" by window name.
# Fails when that takes longer than the limit (seconds, default 2).
set -euo pipefail
program="$1"
limit="${2:-2}"
source "$(dirname "$0")/x-session.sh"

start=$(date +%s.%N)
"$program" &
pid=$!
deadline=$(echo "$start + $limit" | bc)
while :; do
    if xdotool search --name "NONAME1" >/dev/null 2>&1; then
        now=$(date +%s.%N)
        echo "frame with NONAME1 after $(echo "$now - $start" | bc) s"
        exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before its frame showed NONAME1" >&2
        exit 1
    fi
    if (($(echo "$(date +%s.%N) > $deadline" | bc))); then
        echo "no window named NONAME1 within $limit s" >&2
        exit 1
    fi
    sleep 0.05
done
