#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the given files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
transcoder="$("$here/scripts/build-transcoder.sh" || true)" # empty: Debian's ffmpeg
build="${QUAVERO_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVERO_TRANSCODER="$transcoder"
cmake --build "$build" --target quavero quavero_resources
exec "$build/quavero" "$@"
