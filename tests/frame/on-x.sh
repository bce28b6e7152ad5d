#!/bin/bash
# Runs a command on a virtual X server of its own and ends the server after it:
#   on-x.sh [-a] [-s "server arguments"] command [argument...]
# The options read as xvfb-run's (-a is accepted and is always the case). Unlike xvfb-run, the
# display is not picked by looking for a free number: the server is started with -displayfd and
# chooses one itself, so two servers starting at the same moment on one machine (another test
# run, someone else's) never pick the same display and no test fails for want of a server.
set -u
server_args="-screen 0 1280x1024x24"
while [ $# -gt 0 ]; do
    case "$1" in
    -a) shift ;;
    -s) server_args="$2"; shift 2 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "on-x.sh: no command" >&2; exit 2; }

folder="$(mktemp -d)"
mkfifo "$folder/display"
# shellcheck disable=SC2086 # the server arguments are words
Xvfb $server_args -nolisten tcp -displayfd 3 3>"$folder/display" 2>"$folder/server.log" &
server=$!
stop_server() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$folder"
}
trap stop_server EXIT

# The server writes its display number once it accepts connections; if it cannot start, the
# pipe closes empty (its log says why).
display=""
read -r -t 60 display <"$folder/display" || true
if [ -z "$display" ]; then
    echo "on-x.sh: the virtual X server did not start:" >&2
    cat "$folder/server.log" >&2
    exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY
"$@"
status=$?
exit "$status"
