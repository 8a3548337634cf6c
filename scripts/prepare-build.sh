# shellcheck shell=bash
# Sourced by run.sh and test.sh, with `here` set to the source root: installs what is missing, finds or builds the
# transcoder, and configures the build folder where it needs it. Sets `build` to the build folder.
: "${here:?the source root}"
# The versions of the program's own packages, from the one question install-deps.sh asks dpkg.
versions="$("$here/scripts/install-deps.sh" --versions)"
transcoder="$("$here/scripts/build-transcoder.sh" || true)" # empty: Debian's ffmpeg
build="${QUAVERO_BUILD_DIR:-$here/build}"
# Configured once, and again when the transcoder changed or when one of the program's own packages was installed,
# upgraded or removed since the last configure (the stamp holds their versions then): a tool or library that CMake
# found missing then, and keeps as missing in its cache, is looked for again. A package change elsewhere on the
# machine configures nothing. The build itself runs CMake again when a CMakeLists.txt changed. So a second start
# costs no configure step.
configured="$(sed -n 's/^QUAVERO_TRANSCODER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
stamp="$build/quavero-configured.stamp"
stamped=""
[ ! -f "$stamp" ] || IFS= read -r -d '' stamped <"$stamp" || true
if [ ! -f "$build/build.ninja" ] || [ "$configured" != "$transcoder" ] || [ "$stamped" != "$versions" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVERO_TRANSCODER="$transcoder"
  printf '%s' "$versions" >"$stamp"
fi
