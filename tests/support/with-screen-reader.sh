#!/bin/sh
# Runs a test program as a screen reader meets it: on a virtual X display of its own, with a session bus and an
# accessibility bus of its own, and Qt's AT-SPI bridge switched on. QAccessible::isActive() is then true in the
# program, and every accessibility event the program sends is one the bridge hands to a screen reader.
#   with-screen-reader.sh <program> [arguments]
# Listing the tests (--gtest_list_tests) needs none of it and runs the program as it is.
set -eu

case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac

missing=""
for tool in Xvfb dbus-run-session dbus-send setsid; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher="$candidate"
done
[ -n "$launcher" ] || missing="$missing at-spi-bus-launcher"
if [ -n "$missing" ]; then
    echo "with-screen-reader.sh: missing:$missing (scripts/install-deps.sh installs xvfb, dbus and at-spi2-core)" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quavero-screen-reader-XXXXXX")
xvfb=""
session=""
guard=""
cleanup() {
    # The test and its buses are one process group (the session's): they end together.
    if [ -n "$session" ]; then
        kill -TERM "-$session" 2>/dev/null || true
        wait "$session" 2>/dev/null || true
    fi
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    if [ -n "$guard" ]; then
        kill "$guard" 2>/dev/null || true
        wait "$guard" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The X server picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>"$work/xvfb.log" &
xvfb=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "with-screen-reader.sh: the virtual display did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done
DISPLAY=":$(head -n 1 "$work/display")"
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime"
# The program keeps this private session bus (the tests' entry point drops any other).
QUAVERO_TEST_PRIVATE_BUS=1
QT_QPA_PLATFORM=xcb
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export DISPLAY XDG_RUNTIME_DIR QUAVERO_TEST_PRIVATE_BUS QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# The accessibility bus is started on the private session bus before the program asks for it.
# The session runs in the background, in a process group of its own: a signal to this script ends all of it at once.
setsid --wait dbus-run-session -- sh -c '
    dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null || exit 1
    exec "$@"' with-screen-reader "$@" &
session=$!
# ctest ends a test that runs past its time with SIGKILL, which no trap sees: a guard ends the session, the display
# and the folder once this script is gone.
wrapper=$$
(
    while kill -0 "$wrapper" 2>/dev/null; do sleep 1; done
    kill -TERM "-$session" "$xvfb" 2>/dev/null
    sleep 1
    rm -rf "$work"
) </dev/null >/dev/null 2>&1 &
guard=$!
status=0
wait "$session" || status=$?
session=""
exit "$status"
