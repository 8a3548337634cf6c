# shellcheck shell=bash
# Sourced by run.sh and test.sh, with `here` set to the source root: installs what is missing, finds or builds the
# transcoder, and configures the build folder where it needs it. Sets `build` to the build folder.
: "${here:?the source root}"
"$here/scripts/install-deps.sh"
transcoder="$("$here/scripts/build-transcoder.sh" || true)" # empty: Debian's ffmpeg
build="${QUAVERO_BUILD_DIR:-$here/build}"
# Configured once, and again when the transcoder changed or when dpkg installed or removed something since the last
# configure (its status file is newer than our stamp): a tool or library that CMake found missing then, and keeps
# as missing in its cache, is looked for again. The build itself runs CMake again when a CMakeLists.txt changed. So
# a second start costs no configure step. The stamp is ours because CMake leaves CMakeCache.txt untouched when
# nothing in it changed.
configured="$(sed -n 's/^QUAVERO_TRANSCODER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
stamp="$build/quavero-configured.stamp"
if [ ! -f "$build/build.ninja" ] || [ "$configured" != "$transcoder" ] || [ /var/lib/dpkg/status -nt "$stamp" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVERO_TRANSCODER="$transcoder"
  touch "$stamp"
fi
