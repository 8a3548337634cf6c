#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the given files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/prepare-build.sh"
cmake --build "$build" --target quavero quavero_resources
exec "$build/quavero" "$@"
