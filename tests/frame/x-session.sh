# Sourced by the scripts that run the program on a virtual X server: a fresh folder for the
# program's data and settings ($data, removed on exit with the program $pid still running), and
# wait_window, the menu waits, keys_to and the waits below. Every wait polls for its condition
# and fails naming what it waited for; none sleeps a fixed time and none has a time of its own,
# so a busy or slow machine only makes them take longer. The one limit is the test's: CTest's
# TIMEOUT, which tests/CMakeLists.txt hands the script as KS_TEST_TIMEOUT (seconds). A wait
# that would not end fails a little before it (test_deadline), so that the failure names the
# wait and leaves its picture. Run by hand without KS_TEST_TIMEOUT, a wait lasts until its
# condition holds. The sourcing script defines fail (message, then exit 1) before calling them.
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

# The test's deadline in seconds since the epoch: its time less a tenth (ten seconds at the
# least) for the failure's message and picture and the program's end.
test_deadline=$(($(date +%s) + 100 * 365 * 24 * 3600))
if [ -n "${KS_TEST_TIMEOUT:-}" ]; then
    report_margin=$((KS_TEST_TIMEOUT / 10))
    ((report_margin >= 10)) || report_margin=10
    test_deadline=$(($(date +%s) + KS_TEST_TIMEOUT - report_margin))
fi
# True while the test's deadline has not come.
in_time() {
    (($(date +%s) < test_deadline))
}
# The milliseconds left to the test's deadline (one at the least), ks_watch_screen's limit.
ms_left() {
    local left=$(((test_deadline - $(date +%s)) * 1000))
    ((left > 0)) || left=1
    echo "$left"
}

# The tests' gate: a read or write that the seamed program (korvelshaper-seamed, which the
# scripts that use the gate start) begins while this file exists writes a line into it and waits
# until it has gone, so that keys are typed during it however fast the machine. The program a
# user runs has no gate.
export KS_TEST_WAIT_GATE="$data/wait-gate"
# Closes the gate: the next read or write waits at it.
close_gate() {
    : >"$KS_TEST_WAIT_GATE"
}
# Waits until a read or write waits at the gate; what names it in the failure.
wait_at_gate() {
    local what="$1"
    until [ -s "$KS_TEST_WAIT_GATE" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before the $what"
        in_time || fail "the $what did not begin"
        sleep 0.1
    done
}
# Opens the gate: the read or write waiting at it goes on.
open_gate() {
    rm "$KS_TEST_WAIT_GATE"
}

# The names of every window, for a failure's report.
list_windows() {
    echo "windows:" >&2
    for id in $(xdotool search --name . 2>/dev/null); do
        echo "  $(xdotool getwindowname "$id" 2>/dev/null || true)" >&2
    done
}

# Waits until a window whose name matches the pattern exists; prints its id.
wait_window() {
    local pattern="$1" id
    while :; do
        id=$(xdotool search --name "$pattern" 2>/dev/null | tail -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$pattern\""
        in_time || fail "no window \"$pattern\""
        sleep 0.1
    done
}

# An open popup menu is a visible window under the program's own name. (xdotool's search by
# name passes over such popups when asked for visible windows only, so the names of the visible
# windows are read one by one.) wait_menu waits until one shows and prints its id;
# wait_unmapped waits until that window no longer shows.
visible_menus() {
    local id
    for id in $(xdotool search --onlyvisible --class . 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = KorvelShaper ] && echo "$id"
    done
    return 0
}
wait_menu() {
    local id
    while :; do
        id=$(visible_menus | tail -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        in_time || fail "no menu"
        sleep 0.1
    done
}
# Opens a menu of the window by its key (alt and the menu's letter) and prints the menu's id. A
# key that reaches the program before it has taken the window's activation opens nothing: while
# no menu shows, the key is pressed again now and then.
open_menu() {
    local window="$1" key="$2" tries id
    while :; do
        keys_to "$window" "$key"
        for tries in $(seq 30); do
            id=$(visible_menus | tail -n 1)
            if [ -n "$id" ]; then
                echo "$id"
                return 0
            fi
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for a menu"
        in_time || fail "no menu for $key"
    done
}
wait_unmapped() {
    local window="$1"
    while visible_menus | grep -x "$window" >/dev/null; do
        in_time || fail "the menu still shows"
        sleep 0.1
    done
}

# Keys go to the window that has the input focus, as a user's keys do.
keys_to() {
    local window="$1"
    shift
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_focus "$window"
    xdotool key --clearmodifiers "$@"
}

# Waits until no visible window whose name matches the pattern is left; given a window id, until
# that window no longer shows (another of the name may).
wait_gone() {
    local pattern="$1" window="${2:-}"
    while xdotool search --onlyvisible --name "$pattern" 2>/dev/null | grep -qx "${window:-.*}"; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$pattern\" to go"
        in_time || fail "the window \"$pattern\" still shows"
        sleep 0.1
    done
}

# Waits until the window has the input focus.
wait_focus() {
    local window="$1"
    until [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$window" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for the focus"
        in_time || fail "window $window has no focus"
        sleep 0.1
    done
}

# True while a window whose name matches the pattern shows.
visible() {
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

# Types text a key at a time to the window with the focus, as a user types it.
type_keys() {
    local text="$1" i
    for ((i = 0; i < ${#text}; ++i)); do
        xdotool key --clearmodifiers "${text:i:1}"
    done
}

# Waits until the middle of the drawing in the frame ($frame) stands still, watched by
# ks_watch_screen ($watch): by then what was typed has been handed on.
wait_painted() {
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$frame")"
    "$watch" still "$((X + WIDTH / 4))" "$((Y + HEIGHT / 4))" "$((WIDTH / 2))" "$((HEIGHT / 3))" \
        "$(ms_left)" >/dev/null || fail "the drawing did not stand still"
}

# The first comment a drawing saved as a native file holds, read by one command that stops there
# (a pipe would break on the rest of a large file).
native_comment() {
    sed -n '/^<COMMENT1>\r\?$/{n;s/\r$//;p;q}' "$1"
}

# The held keys of the typed-across tests have acted: the Ctrl+S typed last asks before it writes
# over the plan ($plan), the comments form the held Ctrl+G opened went with the Return typed before
# it, and once answered the plan is saved with the comment "openA". The pictures, before and after
# the answer, are the two paths given.
answer_the_held_save() {
    local asked="$1" saved="$2" box before
    box=$(wait_window '^警告$')
    "$grab" "$asked"
    visible '^プロパティー' && fail "the comments form is still open"
    before=$(md5sum <"$plan")
    keys_to "$box" Return
    until [ "$(md5sum <"$plan")" != "$before" ]; do
        in_time || fail "the plan was not saved"
        sleep 0.2
    done
    frame=$(wait_window 'Korvel Shaper - \[plan\.KST\]')
    wait_painted
    "$grab" "$saved"
    [ "$(native_comment "$plan")" = openA ] ||
        fail "the comment is \"$(native_comment "$plan")\", not openA"
}

# Starts the program on a copy of a drawing, named as given, in a fresh working folder ($work,
# also the current folder); sets drawing, pid and frame.
start_on_copy() {
    local fixture="$1" name="$2"
    work="$data/work"
    mkdir -p "$work"
    drawing="$work/$name"
    cp "$fixture" "$drawing"
    cd "$work"
    "$program" "$drawing" &
    pid=$!
    frame=$(wait_window "Korvel Shaper - \\[$name\\]")
}

# Chooses a file in the open dialog that has just been asked for: its full path typed into the
# name box (the dialog of Qt's own, as QT_QPA_PLATFORMTHEME=generic gives), then Return.
choose_file() {
    local path="$1" dialog
    dialog=$(wait_window '^(Open|開く)$')
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$path"
    xdotool key --clearmodifiers Return
    wait_gone '^(Open|開く)$' "$dialog"
}

# A click with a button (1 left, 3 right) at a point of the window.
click_at() {
    local button="$1" x="$2" y="$3"
    xdotool mousemove --sync "$x" "$y"
    xdotool click "$button"
}

# The line records of a saved drawing, one per line.
line_records() {
    tr -d '\r' <"$1" | sed -n '/^<LINE>$/,/^<\/LINE>$/p' | sed '1d;$d'
}

# A number the macros wrote into the program folder's "macro.val" (save_to_val), as an integer.
macro_value() {
    tr -d '\r' <"$XDG_DATA_HOME/KorvelShaper/macro.val" 2>/dev/null | sed -n "s/^$1=//p" |
        awk '{ printf "%d", $1 }'
}

# Waits until "macro.val" holds the value under the key; what names the wait in the failure.
wait_macro_value() {
    local key="$1" expected="$2" what="$3"
    until [ "$(macro_value "$key")" = "$expected" ]; do
        in_time || fail "$what (macro.val: $key=$(macro_value "$key"))"
        sleep 0.2
    done
}

# Saves the active drawing over its file (Ctrl+S, Yes in the overwrite question) and waits until
# the file has changed.
save_over() {
    local window="$1" drawing="$2" before box
    before=$(md5sum <"$drawing")
    keys_to "$window" ctrl+s
    box=$(wait_window '^警告$')
    keys_to "$box" Return
    until [ "$(md5sum <"$drawing")" != "$before" ]; do
        in_time || fail "the drawing was not saved"
        sleep 0.2
    done
    sleep 0.5
}

# A line drawn in the frame's drawing by the line command (作図 → its first item) and two clicks
# about the drawing's middle: the drawing is changed.
draw_a_line() {
    local window="$1" menu x1 y1 X Y WIDTH HEIGHT SCREEN
    menu=$(open_menu "$window" alt+a)
    xdotool key --clearmodifiers Return
    wait_unmapped "$menu"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    x1=$((X + WIDTH / 2 - 100)) y1=$((Y + HEIGHT / 2 + 50))
    click_at 1 "$x1" "$y1"
    xdotool mousemove --sync "$((x1 + 100))" "$((y1 - 50))"
    click_at 1 "$((x1 + 200))" "$((y1 - 100))"
}

# Closes the drawings of the frame ($frame) one by one (File menu, 閉じる) until none is left,
# failing with the message given when one of them is one of the names given (a drawing that must
# never have opened).
close_each_drawing_failing_on() {
    local message="$1" name title menu
    shift
    title=$(xdotool getwindowname "$frame")
    while [[ "$title" == *"["* ]]; do
        for name in "$@"; do
            [[ "$title" != *"[$name]"* ]] || fail "$message: $title"
        done
        menu=$(open_menu "$frame" alt+f)
        xdotool key --clearmodifiers c
        wait_unmapped "$menu"
        while [ "$(xdotool getwindowname "$frame")" = "$title" ]; do
            kill -0 "$pid" 2>/dev/null || fail "the program ended"
            in_time || fail "閉じる left \"$title\""
            sleep 0.1
        done
        title=$(xdotool getwindowname "$frame")
    done
}

# Waits until the program ($pid) has ended by itself, and fails unless it ended cleanly: status 0,
# no sanitizer report in its error output (the file given), no lock file left. `what` names the
# run in a failure.
wait_clean_end() {
    local errors="$1" what="$2" status=0
    while kill -0 "$pid" 2>/dev/null; do
        in_time || fail "$what: the program did not end"
        sleep 0.1
    done
    wait "$pid" || status=$?
    pid=
    if grep -q "ERROR: \|pure virtual\|runtime error" "$errors"; then
        cat "$errors" >&2
        fail "$what: the program reported a fault at its end"
    fi
    ((status == 0)) || fail "$what: exit status $status"
    [ ! -e "$XDG_DATA_HOME/KorvelShaper/KsOnMirokatel.lock" ] || fail "$what: the lock file was left"
}
