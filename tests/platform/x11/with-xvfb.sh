#!/bin/sh
# Runs a test program on an X display of its own: a new Xvfb on a free display
# number (Xvfb picks it and tells it through -displayfd), stopped afterwards.
# Screenshots go into a scratch folder named by QF_SCREENSHOT_DIR. Without
# Xvfb the program runs with QF_NO_XVFB=1 and skips its tests.
# Usage: with-xvfb.sh [--screen WIDTHxHEIGHT] [--window-manager NAME READY]
#                     PROGRAM [ARGUMENTS...]
# The screen is 1024x768 unless --screen gives another size. With a window
# manager (openbox, say) the display has one running before the program
# starts, as a desktop has: READY (the program window_manager_ready,
# windowmanagerready.cpp) ends once it has come up.
set -u

screen="1024x768"
if [ "${1:-}" = "--screen" ]; then
    screen="$2"
    shift 2
fi
manager=""
ready=""
if [ "${1:-}" = "--window-manager" ]; then
    manager="$2"
    ready="$3"
    shift 3
fi

if ! command -v Xvfb >/dev/null 2>&1; then
    QF_NO_XVFB=1 "$@"
    exit $?
fi

scratch=$(mktemp -d)
pid=""
wm=""
cleanup() {
    if [ -n "$wm" ]; then
        kill "$wm" 2>/dev/null
        wait "$wm" 2>/dev/null
    fi
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# -noreset: by default the server starts over each time its last client
# leaves, and refuses whoever connects in that moment; the readiness checks
# below come and go while the window manager and the program connect.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pid=$!

# Xvfb writes its display number once it takes connections.
tries=0
while ! grep -q '[0-9]' "$scratch/display" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "with-xvfb: Xvfb ended:" >&2
        cat "$scratch/xvfb.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 400 ]; then
        echo "with-xvfb: Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.05
done

display=":$(tr -dc '0-9' < "$scratch/display")"
if [ -n "$manager" ]; then
    DISPLAY="$display" "$manager" >"$scratch/wm.log" 2>&1 &
    wm=$!
    # The window manager is there once it names itself on the root window.
    tries=0
    while ! DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        if ! kill -0 "$wm" 2>/dev/null; then
            echo "with-xvfb: $manager ended:" >&2
            cat "$scratch/wm.log" >&2
            exit 1
        fi
        tries=$((tries + 1))
        if [ "$tries" -gt 400 ]; then
            echo "with-xvfb: $manager did not start" >&2
            exit 1
        fi
        sleep 0.05
    done
    # It names itself before it has finished starting; a window shown in that
    # moment may be managed without the focus the program asked for.
    if ! DISPLAY="$display" "$ready"; then
        echo "with-xvfb: $manager did not come up:" >&2
        cat "$scratch/wm.log" >&2
        exit 1
    fi
fi

mkdir "$scratch/screenshots"
# The display is private: the programs join no session of the user's desktop.
unset SESSION_MANAGER
# A test may hold the window manager still (SIGSTOP) to see the program while
# the manager lags behind what it was asked.
if [ -n "$wm" ]; then
    export QF_WINDOW_MANAGER_PID="$wm"
fi
DISPLAY="$display" QF_HEADLESS=0 QF_SCREENSHOT_DIR="$scratch/screenshots" "$@"
