#!/usr/bin/env bash
# Runs under on-x.sh: the program opens a drawing that holds a sound metafile (its left half red).
#   sigchld-ignored: started by a parent that ignores SIGCHLD, which the program inherits; the
#       picture must show, and no message.
#   copied-away: the program copied into a folder of its own without the converter beside it; the
#       message that the converter is missing must show (its box, captioned "図の表示", is the only
#       one of that name), and the picture must not (the build's converter, beside the program's
#       first place, draws nothing).
# Usage: metafile-on-x.sh sigchld-ignored|copied-away program grab-screen write-drawing
#        watch-screen artifacts-folder
set -euo pipefail
start="$1"
program="$2"
grab="$3"
write_drawing="$4"
watch="$5"
artifacts="$6"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

fail() {
    echo "metafile-on-x ($start): $*" >&2
    "$grab" "$artifacts/metafile-$start-failure.png" || true
    exit 1
}

# True while the frame ($frame) shows a square of the picture's red.
picture_shown() {
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$frame")"
    "$watch" square ff0000 40 "$X" "$Y" "$WIDTH" "$HEIGHT"
}

# True while a window of the program's besides the frame shows (a box without a caption has no
# name to search by).
message_shown() {
    local id
    for id in $(xdotool search --onlyvisible --class . 2>/dev/null); do
        [ "$id" = "$frame" ] || return 0
    done
    return 1
}

work="$data/work"
mkdir -p "$work"
"$write_drawing" "$work" || fail "the drawing was not written"
cd "$work"
case "$start" in
sigchld-ignored)
    perl -e '$SIG{CHLD} = "IGNORE"; exec @ARGV or die "cannot start $ARGV[0]: $!\n"' \
        "$program" "$work/picture.KST" &
    ;;
copied-away)
    mkdir "$data/away"
    cp "$program" "$data/away/korvelshaper"
    [ ! -e "$data/away/korvelshaper-emf2svg" ] || fail "a converter lies beside the copy"
    "$data/away/korvelshaper" "$work/picture.KST" &
    ;;
*)
    fail "no such start: $start"
    ;;
esac
pid=$!
frame=$(wait_window 'Korvel Shaper - \[picture.KST\]')

# The decode ends in a picture or in a message; whichever comes first is what the user sees.
until picture_shown || message_shown; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    in_time || fail "neither the picture nor a message showed"
    sleep 0.2
done
"$grab" "$artifacts/metafile-$start.png"
case "$start" in
sigchld-ignored)
    message_shown && fail "a message showed: the metafile was refused"
    echo "the metafile is drawn"
    ;;
copied-away)
    picture_shown && fail "the picture showed: a converter of the build drew it"
    # Another window would have ended the wait above, the message of refused pictures among
    # them: this message is known by its caption.
    until visible '^図の表示$'; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended"
        in_time || {
            list_windows
            fail "no message of the missing converter"
        }
        sleep 0.2
    done
    picture_shown && fail "the picture showed: a converter of the build drew it"
    "$grab" "$artifacts/metafile-$start-message.png"
    echo "the missing converter is told, the picture not drawn"
    ;;
esac
