#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the given files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/prepare-build.sh"
# Ninja itself, which the folder is configured for: `cmake --build` would start one more program to start it.
ninja -C "$build" quavero quavero_resources
exec "$build/quavero" "$@"
