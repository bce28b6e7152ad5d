#!/usr/bin/env bash
# Runs under on-x.sh: starts the program (or the given command, such as ./run.sh) with a fresh
# program folder and waits for its frame to show the first drawing "NONAME1" by window name.
# Fails when the program has used more processor time than the limit (seconds, default 4) by
# then: its own time, which other programs running beside it do not stretch as they stretch the
# time on the clock. A frame that does not show within a minute on the clock is a hang.
set -euo pipefail
program="$1"
limit="${2:-4}"
hang_limit=60
source "$(dirname "$0")/x-session.sh"

start=$(date +%s.%N)
"$program" &
pid=$!
deadline=$(echo "$start + $hang_limit" | bc)
# The processor time the program has used, user and system, of all its threads, in seconds.
processor_seconds() {
    local fields
    # The fields after the command's name, which may hold blanks, start at its closing ")".
    fields=($(sed 's/^.*) //' "/proc/$pid/stat"))
    echo "scale=2; (${fields[11]} + ${fields[12]}) / $(getconf CLK_TCK)" | bc
}
while :; do
    if xdotool search --name "NONAME1" >/dev/null 2>&1; then
        used=$(processor_seconds)
        now=$(date +%s.%N)
        echo "frame with NONAME1 after $(echo "$now - $start" | bc) s, $used s of processor time"
        if (($(echo "$used > $limit" | bc))); then
            echo "the start took $used s of processor time, more than $limit s" >&2
            exit 1
        fi
        exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before its frame showed NONAME1" >&2
        exit 1
    fi
    if (($(echo "$(date +%s.%N) > $deadline" | bc))); then
        echo "no window named NONAME1 within $hang_limit s" >&2
        exit 1
    fi
    sleep 0.05
done
