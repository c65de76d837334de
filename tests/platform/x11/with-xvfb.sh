#!/bin/sh
# Runs a test program on an X display of its own: a new Xvfb on a free display
# number (Xvfb picks it and tells it through -displayfd), stopped afterwards.
# Screenshots go into a scratch folder named by QF_SCREENSHOT_DIR. Without
# Xvfb the program runs with QF_NO_XVFB=1 and skips its tests.
set -u

if ! command -v Xvfb >/dev/null 2>&1; then
    QF_NO_XVFB=1 "$@"
    exit $?
fi

scratch=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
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

mkdir "$scratch/screenshots"
DISPLAY=":$(tr -dc '0-9' < "$scratch/display")" QF_HEADLESS=0 QF_SCREENSHOT_DIR="$scratch/screenshots" "$@"
