# Sourced by the scripts that run the program on a virtual X server: a fresh folder for the
# program's data and settings ($data, removed on exit with the program $pid still running), and
# wait_window. The sourcing script defines fail (message, then exit 1) before calling
# wait_window.
export QT_QPA_PLATFORM=xcb
data="$(mktemp -d)"
export XDG_DATA_HOME="$data/data" XDG_CONFIG_HOME="$data/config" XDG_CACHE_HOME="$data/cache"
export XDG_RUNTIME_DIR="$data/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
cleanup() {
    if [ -n "${pid:-}" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$data"
}
trap cleanup EXIT

# Waits until a window whose name matches the pattern exists; prints its id.
wait_window() {
    local pattern="$1" limit="$2" deadline id
    deadline=$(($(date +%s) + limit))
    while :; do
        id=$(xdotool search --name "$pattern" 2>/dev/null | tail -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$pattern\""
        (($(date +%s) < deadline)) || fail "no window \"$pattern\" within $limit s"
        sleep 0.1
    done
}
