#!/bin/sh
# Runs a test program as a desktop user meets it: on a virtual X display of its own, of the size that
# QUAVERO_TEST_SCREEN gives (WIDTHxHEIGHT, 1280x1024 without it), with a window manager that frames every window
# with a title bar and borders, as a desktop does.
#   with-window-manager.sh <program> [arguments]
# Listing the tests (--gtest_list_tests) needs none of it and runs the program as it is.
set -eu

case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac

missing=""
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
    echo "with-window-manager.sh: missing:$missing (scripts/install-deps.sh installs xvfb and openbox)" >&2
    exit 1
fi

screen="${QUAVERO_TEST_SCREEN:-1280x1024}"
case "$screen" in
*[!0-9x]* | x* | *x | *x*x* | "")
    echo "with-window-manager.sh: QUAVERO_TEST_SCREEN is WIDTHxHEIGHT, not '$screen'" >&2
    exit 1
    ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/quavero-window-manager-XXXXXX")
xvfb=""
wm=""
program=""
guard=""
cleanup() {
    for p in "$program" "$wm" "$xvfb" "$guard"; do
        if [ -n "$p" ]; then
            kill "$p" 2>/dev/null || true
            wait "$p" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits up to ten seconds for a file to have content, while the process that writes it runs.
await() {
    tries=0
    while [ ! -s "$1" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ] || ! kill -0 "$2" 2>/dev/null; then
            echo "with-window-manager.sh: $3 did not start:" >&2
            cat "$4" >&2
            exit 1
        fi
        sleep 0.05
    done
}

# The X server picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>"$work/xvfb.log" &
xvfb=$!
await "$work/display" "$xvfb" "the virtual display" "$work/xvfb.log"
DISPLAY=":$(head -n 1 "$work/display")"
mkdir -m 700 "$work/runtime" "$work/config"
XDG_RUNTIME_DIR="$work/runtime"
export DISPLAY XDG_RUNTIME_DIR

# The window manager, with its stock configuration, says it is ready by running its start-up command, which
# writes a file: the program's windows are mapped only once it manages them.
XDG_CONFIG_HOME="$work/config" openbox --sm-disable --startup "cp $work/display $work/ready" \
    </dev/null >/dev/null 2>"$work/openbox.log" &
wm=$!
await "$work/ready" "$wm" "the window manager" "$work/openbox.log"

QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
"$@" &
program=$!
# ctest ends a test that runs past its time with SIGKILL, which no trap sees: a guard ends the program, the
# window manager and the display once this script is gone.
wrapper=$$
(
    while kill -0 "$wrapper" 2>/dev/null; do sleep 1; done
    kill "$program" "$wm" "$xvfb" 2>/dev/null
    sleep 1
    rm -rf "$work"
) </dev/null >/dev/null 2>&1 &
guard=$!
status=0
wait "$program" || status=$?
program=""
exit "$status"
