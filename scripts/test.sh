#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
transcoder="$("$here/scripts/build-transcoder.sh" || true)" # empty: Debian's ffmpeg
build="${QUAVERO_BUILD_DIR:-$here/build}"
# Configured once, and again when the transcoder changed; the build itself runs CMake again when a CMakeLists.txt
# changed, so a second start costs no configure step.
configured="$(sed -n 's/^QUAVERO_TRANSCODER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
if [ ! -f "$build/build.ninja" ] || [ "$configured" != "$transcoder" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVERO_TRANSCODER="$transcoder"
fi
cmake --build "$build"
cd "$build"
# A test that runs past its time limit is run once more before it counts as failed: the screen reader's tests
# start a display and two buses of their own, one of which has been seen, rarely, never to answer.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600 --repeat after-timeout:2
