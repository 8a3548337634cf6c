#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/prepare-build.sh"
cmake --build "$build"
cd "$build"
# A test that runs past its time limit is run once more before it counts as failed: the screen reader's tests
# start a display and two buses of their own, one of which has been seen, rarely, never to answer.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600 --repeat after-timeout:2
