#!/usr/bin/env bash
# Runs under on-x.sh: the program started where its data folder cannot hold the lock file (a file
# stands in the folder's place, as a full or read-only disk refuses it), as a desktop menu starts
# it, with nobody reading its error output. It must say why in a message box that names the lock
# file and the system's reason; once the box is answered with Return it ends with a failure
# status, and its error output says the same. A picture of the box goes to the artifacts folder.
# Usage: start-failure-on-x.sh program grab-screen artifacts-folder
set -euo pipefail
program="$1"
grab="$2"
artifacts="$3"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "start-failure-on-x: $*" >&2
    "$grab" "$artifacts/start-failure-failure.png" || true
    exit 1
}

: >"$XDG_DATA_HOME/KorvelShaper"
cd "$data"
"$program" 2>"$data/errors" &
pid=$!
box=$(wait_window '^エラー$')
"$grab" "$artifacts/start-failure-box.png"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
status=0
wait "$pid" || status=$?
pid=
((status != 0)) || fail "the program ended with status 0"
grep -q "cannot make the lock file $XDG_DATA_HOME/KorvelShaper/KsOnMirokatel.lock: " "$data/errors" ||
    fail "the error output does not name the lock file: $(cat "$data/errors")"
echo "start refused with status $status, told in a box"
