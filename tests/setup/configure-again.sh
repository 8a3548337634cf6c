#!/usr/bin/env bash
# run.sh and test.sh configure the build folder again after one of the program's own packages changed, and only
# then:
#   configure-again.sh <source root>
# sources the root's scripts/prepare-build.sh in a small project of its own, whose CMakeLists.txt looks for a tool
# that is not there (CMake keeps it as missing in its cache), with the root's install-deps.sh and a stand-in for
# build-transcoder.sh. The tool then appears: a start before any package change leaves the folder as it is, and so
# does a start after a change elsewhere on the machine (planted: the configure stamp made older than dpkg's status
# file); a start after one of the program's packages changed (planted: a dpkg-query that reports another version of
# cmake) finds the tool; the start after that configures nothing.
set -uo pipefail
root="$1"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
project="$work/project"
mkdir -p "$project/scripts" "$work/tools"
cp "$root/scripts/prepare-build.sh" "$root/scripts/install-deps.sh" "$root/scripts/packages.sh" "$project/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$project/scripts/build-transcoder.sh" # no transcoder of our own
chmod +x "$project/scripts/install-deps.sh" "$project/scripts/build-transcoder.sh"
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(probe NONE)
set(QUAVERO_TRANSCODER "" CACHE FILEPATH "The transcoder")
message(STATUS "Build type ${CMAKE_BUILD_TYPE}")
find_program(PROBE_TOOL NAMES quavero-probe-tool)
CMAKE
tool="$work/tools/quavero-probe-tool"
# dpkg's answer, with another version of cmake once $work/upgraded exists; the package manager must not be called.
cat >"$work/tools/dpkg-query" <<STANDIN
#!/bin/sh
if [ -f "$work/upgraded" ]; then
  "$(command -v dpkg-query)" "\$@" | sed 's/^\\(cmake\\( [^ ]*\\)*\\) [^ ]*\$/\\1 99.0-1/'
else
  exec "$(command -v dpkg-query)" "\$@"
fi
STANDIN
for manager in apt-get sudo; do
  printf '#!/bin/sh\necho "FAIL: the set-up called %s $*" >&2\nexit 97\n' "$manager" >"$work/tools/$manager"
done
chmod +x "$work/tools"/*

# Starts the set-up as run.sh does; its output goes to $work/out.
start() {
  env -u QUAVERO_BUILD_DIR PATH="$work/tools:$PATH" \
    bash -c 'set -euo pipefail; here="$1"; . "$here/scripts/prepare-build.sh"' _ "$project" >"$work/out" 2>&1 ||
    { cat "$work/out"; echo "FAIL: the set-up failed"; exit 1; }
}
found() { sed -n 's/^PROBE_TOOL:FILEPATH=//p' "$project/build/CMakeCache.txt"; }
configured() { if grep -q 'Configuring done' "$work/out"; then echo configured; else echo "not configured"; fi; }

failed=0
check() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$3', got '$2'"
    failed=1
  else
    echo "$1: $2"
  fi
}

start
check "first start configures" "$(configured)" configured
check "the tool is missing" "$(found)" PROBE_TOOL-NOTFOUND

printf '#!/bin/sh\n' >"$tool"
chmod +x "$tool"
start
check "a start with no package change since" "$(configured)" "not configured"

touch -d '2000-01-01' "$project/build/quavero-configured.stamp"
start
check "a start after a package change elsewhere" "$(configured)" "not configured"

touch "$work/upgraded"
start
check "a start after a change of the program's packages configures" "$(configured)" configured
check "and finds the tool" "$(found)" "$tool"

start
check "the start after that" "$(configured)" "not configured"

[ "$failed" -eq 0 ] || exit 1
echo "The set-up configures again after a change of the program's own packages, and only then"
