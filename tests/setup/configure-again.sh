#!/usr/bin/env bash
# run.sh and test.sh ask dpkg and the transcoder's script only when something they answer for may have changed, and
# configure the build folder again only when one of the program's own packages changed:
#   configure-again.sh <source root>
# sources the root's scripts/prepare-build.sh in a small project of its own, whose CMakeLists.txt looks for a tool
# that is not there (CMake keeps it as missing in its cache), with the root's install-deps.sh and packages.sh, a
# dpkg-query that records each call (and, once planted, reports another version of cmake), and a stand-in
# build-transcoder.sh that records each call and hands over a transcoder. The tool then appears. Each start below
# says whether it configured (and found the tool) and whether it asked dpkg and the transcoder's script. A change
# of dpkg's database is planted by making the configure stamp older than dpkg's status file.
set -uo pipefail
root="$1"

. "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
project="$work/project"
tools="$work/tools"
mkdir -p "$project/scripts" "$tools"
cp "$root/scripts/prepare-build.sh" "$root/scripts/install-deps.sh" "$root/scripts/packages.sh" "$project/scripts/"
printf '#!/bin/sh\necho build-transcoder >>"%s/asked"\necho "%s/transcoder"\n' "$work" "$work" \
  >"$project/scripts/build-transcoder.sh"
printf '#!/bin/sh\n' >"$work/transcoder"
newer_package_query "$work/upgraded-cmake" cmake
cat >"$tools/dpkg-query" <<STANDIN
#!/bin/sh
echo dpkg-query >>"$work/asked"
if [ -f "$work/upgraded" ]; then
  exec "$work/upgraded-cmake/dpkg-query" "\$@"
else
  exec "$(command -v dpkg-query)" "\$@"
fi
STANDIN
for manager in apt-get sudo; do
  printf '#!/bin/sh\necho "FAIL: the set-up called %s $*" >&2\nexit 97\n' "$manager" >"$tools/$manager"
done
chmod +x "$project/scripts/build-transcoder.sh" "$work/transcoder" "$tools"/*
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(probe NONE)
set(QUAVERO_TRANSCODER "" CACHE FILEPATH "The transcoder")
message(STATUS "Build type ${CMAKE_BUILD_TYPE}")
find_program(PROBE_TOOL NAMES quavero-probe-tool)
CMAKE
stamp="$project/build/quavero-configured.stamp"

failed=0
# Each step: what it plants | whether it configures | whether it asks | the tool CMake has found afterwards
while IFS='|' read -r label plant configure ask tool; do
  : >"$work/asked"
  case "$plant" in
    "") ;;
    tool) printf '#!/bin/sh\n' >"$tools/quavero-probe-tool" && chmod +x "$tools/quavero-probe-tool" ;;
    elsewhere) touch -d '2000-01-01' "$stamp" ;;
    ours) touch -d '2000-01-01' "$stamp" && touch "$work/upgraded" ;;
    script) touch -d '+1 hour' "$project/scripts/packages.sh" ;;
    retry) export QUAVERO_TRANSCODER_RETRY=1 ;;
  esac
  env -u QUAVERO_BUILD_DIR PATH="$tools:$PATH" \
    bash -c 'set -euo pipefail; here="$1"; . "$here/scripts/prepare-build.sh"' _ "$project" >"$work/out" 2>&1 ||
    { cat "$work/out"; echo "FAIL: $label: the set-up failed"; exit 1; }
  unset QUAVERO_TRANSCODER_RETRY
  got_configure=no
  grep -q 'Configuring done' "$work/out" && got_configure=yes
  got_ask=no
  grep -qx build-transcoder "$work/asked" && grep -qx dpkg-query "$work/asked" && got_ask=yes
  [ -s "$work/asked" ] && [ "$got_ask" = no ] && got_ask="partly: $(paste -sd' ' "$work/asked")"
  got_tool="$(sed -n 's/^PROBE_TOOL:FILEPATH=//p' "$project/build/CMakeCache.txt")"
  got_tool="${got_tool/#$tools\//}"
  if [ "$got_configure $got_ask $got_tool" != "$configure $ask $tool" ]; then
    echo "FAIL: $label: expected configure $configure, ask $ask, tool $tool;" \
      "got configure $got_configure, ask $got_ask, tool $got_tool"
    failed=1
  else
    echo "$label: configure $got_configure, ask $got_ask, tool $got_tool"
  fi
done <<'STEPS'
first start||yes|yes|PROBE_TOOL-NOTFOUND
the tool appears, nothing else changes|tool|no|no|PROBE_TOOL-NOTFOUND
a package change elsewhere on the machine|elsewhere|no|yes|PROBE_TOOL-NOTFOUND
the start after that||no|no|PROBE_TOOL-NOTFOUND
one of the program's packages upgraded|ours|yes|yes|quavero-probe-tool
the start after that||no|no|quavero-probe-tool
a set-up script changed|script|no|yes|quavero-probe-tool
a start asking for another transcoder build|retry|no|yes|quavero-probe-tool
STEPS

[ "$failed" -eq 0 ] || exit 1
echo "The set-up asks again only after a change it answers for, and configures again only after a change of the" \
  "program's own packages"
