#!/bin/sh
# The screen reader's wrapper leaves nothing behind, however it ends: it is run with a stand-in for a test program
# that records its process and display, and is ended as ctest ends a test that runs past its time (SIGKILL) and as
# an interrupt does (SIGTERM). Within a few seconds the stand-in, its X display and its folder must be gone.
#   screen-reader-wrapper-test.sh <with-screen-reader.sh>
set -eu
wrapper=$1
out=$(mktemp -d "${TMPDIR:-/tmp}/quavero-wrapper-test-XXXXXX")
trap 'rm -rf "$out"' EXIT
failed=0
for signal in KILL TERM; do
    rm -f "$out/pid" "$out/display"
    "$wrapper" sh -c 'echo "$DISPLAY" >"$1/display"; echo $$ >"$1/pid.new"; mv "$1/pid.new" "$1/pid"; exec sleep 120' \
        stand-in "$out" </dev/null >/dev/null 2>&1 &
    running=$!
    tries=0
    while [ ! -s "$out/pid" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ]; then
            echo "the stand-in did not start under the wrapper" >&2
            kill -KILL "$running" 2>/dev/null || true
            exit 1
        fi
        sleep 0.05
    done
    program=$(cat "$out/pid")
    display=$(cat "$out/display")
    kill "-$signal" "$running"
    tries=0
    while kill -0 "$program" 2>/dev/null || [ -e "/tmp/.X11-unix/X${display#:}" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "after SIG$signal to the wrapper: the program or the display $display is still there" >&2
            kill -KILL "$program" 2>/dev/null || true
            failed=1
            break
        fi
        sleep 0.1
    done
    wait "$running" 2>/dev/null || true
done
exit "$failed"
