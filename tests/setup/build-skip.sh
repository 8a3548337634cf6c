#!/usr/bin/env bash
# run.sh starts the program without a build step where nothing it is built from changed, and builds it first where
# a source file was edited, added or removed, or the built program went:
#   build-skip.sh <source root>
# runs the root's scripts/run.sh (with its prepare-build.sh, install-deps.sh and packages.sh) in a small project
# of its own, whose program prints a word from its main source file and the number of source files it was built
# from, with a ninja that records each call and a stand-in build-transcoder.sh. Each start below says whether it
# ran ninja and what the program printed. A file added or put back is planted with an old time (as a copy that
# keeps its time would have), so that only its folder's time shows it.
set -uo pipefail
root="$1"

. "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
project="$work/project"
tools="$work/tools"
mkdir -p "$project/scripts" "$project/src" "$project/resources" "$project/cmake" "$project/tools" \
  "$project/tests" "$project/bench" "$tools"
cp "$root/scripts/run.sh" "$root/scripts/prepare-build.sh" "$root/scripts/install-deps.sh" \
  "$root/scripts/packages.sh" "$project/scripts/"
printf '#!/bin/sh\necho "%s/transcoder"\n' "$work" >"$project/scripts/build-transcoder.sh"
printf '#!/bin/sh\n' >"$work/transcoder"
real_ninja="$(command -v ninja)" || { echo "FAIL: no ninja"; exit 1; }
# The stand-in edits the source file named in edit-while-building after the build: an edit while the build runs.
cat >"$tools/ninja" <<STANDIN
#!/bin/sh
echo ninja >>"$work/asked"
"$real_ninja" "\$@" || exit
if [ -f "$work/edit-while-building" ]; then
  sed -i 's/WORD "[a-z]*"/WORD "late"/' "\$(cat "$work/edit-while-building")"
  rm -f "$work/edit-while-building"
fi
STANDIN
chmod +x "$project/scripts/build-transcoder.sh" "$work/transcoder" "$tools/ninja"
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(probe CXX)
set(QUAVERO_TRANSCODER "" CACHE FILEPATH "The transcoder")
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(LENGTH sources count)
add_executable(quavero ${sources})
target_compile_definitions(quavero PRIVATE SOURCE_FILES=${count})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/Resources)
add_custom_target(quavero_resources)
CMAKE
: >"$project/tests/CMakeLists.txt"
: >"$project/bench/CMakeLists.txt"
cat >"$project/src/main.cpp" <<'CPP'
#include <cstdio>
#define WORD "first"
int main() { std::printf("%s %d\n", WORD, SOURCE_FILES); }
CPP

failed=0
# Each step: what it plants | whether ninja runs | what the program prints
while IFS='|' read -r label plant ninja printed; do
  : >"$work/asked"
  case "$plant" in
    "") ;;
    edit) sed -i 's/WORD "[a-z]*"/WORD "second"/' "$project/src/main.cpp" ;;
    add) echo 'static int unused;' >"$project/src/extra.cpp" && touch -d '2000-01-01' "$project/src/extra.cpp" ;;
    remove) rm "$project/src/extra.cpp" ;;
    rename) mv "$project/src/main.cpp" "$project/src/program.cpp" ;;
    program) rm "$project/build/quavero" ;;
    while)
      echo "$project/src/program.cpp" >"$work/edit-while-building"
      sed -i 's/WORD "[a-z]*"/WORD "third"/' "$project/src/program.cpp"
      ;;
    older) touch -d '2000-01-01' "$project/build/quavero-built.stamp" ;;
  esac
  env -u QUAVERO_BUILD_DIR PATH="$tools:$PATH" "$project/scripts/run.sh" >"$work/out" 2>"$work/err" ||
    { cat "$work/err" "$work/out"; echo "FAIL: $label: run.sh failed"; exit 1; }
  got_ninja=no
  [ -s "$work/asked" ] && got_ninja=yes
  got_printed="$(tail -n1 "$work/out")"
  if [ "$got_ninja|$got_printed" != "$ninja|$printed" ]; then
    cat "$work/err"
    echo "FAIL: $label: expected ninja $ninja and the program's \"$printed\"; got ninja $got_ninja and" \
      "\"$got_printed\""
    failed=1
  else
    echo "$label: ninja $got_ninja, the program prints \"$got_printed\""
  fi
done <<'STEPS'
first start||yes|first 1
nothing changed||no|first 1
a source file edited|edit|yes|second 1
the start after that||no|second 1
a source file added with an old time|add|yes|second 2
the start after that||no|second 2
that file removed|remove|yes|second 1
the main source file renamed|rename|yes|second 1
the built program removed|program|yes|second 1
the start after that||no|second 1
a source file edited, and edited again while the build ran|while|yes|third 1
the start after that||yes|late 1
the start after that||no|late 1
dpkg's database newer than the last build (a package changed)|older|yes|late 1
STEPS

[ "$failed" -eq 0 ] || exit 1
echo "run.sh builds before the start where a source changed or the program went, and only then"
