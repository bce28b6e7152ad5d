#!/usr/bin/env bash
# Runs under on-x.sh: starts the program (or the given command, such as ./run.sh) with a fresh
# program folder and waits for its frame to show the first drawing "NONAME1" by window name.
# Fails when the program has used more processor time than the limit (seconds, default 4) by
# then: its own time, which other programs running beside it do not stretch as they stretch the
# time on the clock. A frame that has not shown by the test's deadline (x-session.sh) is a hang.
set -euo pipefail
program="$1"
limit="${2:-4}"
source "$(dirname "$0")/x-session.sh"

start=$(date +%s.%N)
"$program" &
pid=$!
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
    if ! in_time; then
        echo "no window named NONAME1 by the test's deadline" >&2
        exit 1
    fi
    sleep 0.05
done
