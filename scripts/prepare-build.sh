# shellcheck shell=bash
# Sourced by run.sh and test.sh, with `here` set to the source root: installs what is missing, finds or builds the
# transcoder, and configures the build folder where it needs it. Sets `build` to the build folder.
: "${here:?the source root}"
build="${QUAVERO_BUILD_DIR:-$here/build}"
stamp="$build/quavero-configured.stamp"
# The transcoder the folder is configured with, read here rather than by a program started for it (on a loaded
# machine each program started costs a start a noticeable share of its time).
configured=""
if [ -f "$build/CMakeCache.txt" ]; then
  while IFS= read -r line; do
    case "$line" in QUAVERO_TRANSCODER:*=*)
      configured="${line#*=}"
      break
      ;;
    esac
  done <"$build/CMakeCache.txt"
fi

# Whether nothing the set-up looks at changed since the last start that looked (the stamp's time): dpkg's database
# (every package the program or the transcoder's key depends on, the compiler included, is dpkg's) and the set-up's
# own scripts; the folder is configured with the program's own transcoder, which is still there; and no start asks
# for another try at a failed transcoder build. Then that start's answers hold, and this one asks nothing: no dpkg
# question, no run of the transcoder.
unchanged() {
  local f
  [ -f "$stamp" ] && [ -f "$build/build.ninja" ] && [ -n "$configured" ] && [ -x "$configured" ] &&
    [ "${QUAVERO_TRANSCODER_RETRY:-}" != 1 ] || return 1
  for f in /var/lib/dpkg/status /var/lib/dpkg/updates \
    "$here"/scripts/{prepare-build,install-deps,packages,build-transcoder}.sh; do
    [ ! "$f" -nt "$stamp" ] || return 1
  done
}

if ! unchanged; then
  # The versions of the program's own packages, from the one question install-deps.sh asks dpkg.
  versions="$("$here/scripts/install-deps.sh" --versions)"
  transcoder="$("$here/scripts/build-transcoder.sh" || true)" # empty: Debian's ffmpeg
  # Configured once, and again when the transcoder changed or when one of the program's own packages was
  # installed, upgraded or removed since the last configure (the stamp holds their versions then): a tool or
  # library that CMake found missing then, and keeps as missing in its cache, is looked for again. A package change
  # elsewhere on the machine configures nothing. The build itself runs CMake again when a CMakeLists.txt changed.
  # So a second start costs no configure step.
  stamped=""
  [ ! -f "$stamp" ] || IFS= read -r -d '' stamped <"$stamp" || true
  if [ ! -f "$build/build.ninja" ] || [ "$configured" != "$transcoder" ] || [ "$stamped" != "$versions" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVERO_TRANSCODER="$transcoder"
  fi
  # Written at every start that asked, configured or not: its time is when the answers were last taken.
  printf '%s' "$versions" >"$stamp"
fi
