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
server=""
stop_server() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    server=""
}
trap 'stop_server; rm -rf "$folder"' EXIT

# Starts the server and reads its display number, which it writes once it accepts connections;
# if it cannot start, the pipe closes empty (its log says why). -noreset: a server resets when
# its last client leaves, and turns away whoever connects meanwhile; the check below is such a
# last client, and the test's program, connecting just after it, would be turned away.
start_server() {
    # shellcheck disable=SC2086 # the server arguments are words
    Xvfb $server_args -nolisten tcp -noreset -displayfd 3 3>"$folder/display" \
        2>"$folder/server.log" &
    server=$!
    display=""
    read -r -t 60 display <"$folder/display" || true
}

# True once a client gets in; the test's program must not be the first to try.
accepts_clients() {
    local tries
    for tries in $(seq 1 50); do
        DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        kill -0 "$server" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# A server that reported its display but turns clients away (seen once on a loaded machine) is
# started again, once.
start_server
if [ -n "$display" ] && ! accepts_clients; then
    echo "on-x.sh: display :$display turned a client away; starting another server" >&2
    cat "$folder/server.log" >&2
    stop_server
    start_server
fi
if [ -z "$display" ] || ! accepts_clients; then
    echo "on-x.sh: the virtual X server did not start:" >&2
    cat "$folder/server.log" >&2
    exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY
"$@"
status=$?
if ! kill -0 "$server" 2>/dev/null; then
    echo "on-x.sh: the virtual X server ended during the command:" >&2
    cat "$folder/server.log" >&2
fi
exit "$status"
