#!/usr/bin/env bash
# A transcoder build that failed is not tried again at the next start:
#   transcoder-failure.sh <scripts/build-transcoder.sh>
# runs the script with an empty cache of its own and stand-ins for apt-get, apt-cache, sudo and make that record
# each call; the archive's source package is "there" (apt-cache), and apt-get fails it in one of two ways:
#   download  fetching the source package fails
#   make      the source package's configure script fails
# Each way: the first start tries and hands over no build; the next start calls none of the stand-ins and says how
# to ask for another try; a start with QUAVERO_TRANSCODER_RETRY=1 tries again; so does a start whose key changed
# (dpkg reports another version of a library's package); the start after that, back on the first key, does not.
# Where this is not amd64, or the machine lacks the build's packages (the first start stops at installing them),
# the check ends with 77, which ctest counts as skipped.
set -uo pipefail
script="$1"

if [ "$(uname -m)" != x86_64 ]; then
  echo "The transcoder is built on amd64 only: nothing to check"
  exit 77
fi
version="$(dpkg-query -W -f='${Version}' ffmpeg 2>/dev/null)"
[ -n "$version" ] || { echo "FAIL: the ffmpeg package is not installed"; exit 1; }

. "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
bin="$work/bin"
mkdir -p "$bin"
calls="$work/calls"

# Stand-ins. apt-get's `source` does what $work/way says.
for tool in sudo make; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 97\n' "$tool" "$calls" >"$bin/$tool"
done
cat >"$bin/apt-cache" <<STANDIN
#!/bin/sh
echo "apt-cache \$*" >>"$calls"
[ "\$1" = showsrc ] && printf 'Package: ffmpeg\nVersion: %s\n' "$version"
STANDIN
cat >"$bin/apt-get" <<STANDIN
#!/bin/sh
echo "apt-get \$*" >>"$calls"
case " \$* " in
  *" source "*)
    [ "\$(cat "$work/way")" = make ] || exit 100
    mkdir -p ffmpeg-source
    printf '#!/bin/sh\necho "configure" >>"%s"\nexit 1\n' "$calls" >ffmpeg-source/configure
    chmod +x ffmpeg-source/configure ;;
  *) exit 100 ;;
esac
STANDIN
# A dpkg-query that, asked for the libraries' versions, reports another version of zlib's package.
newer_package_query "$work/newer-zlib" zlib1g-dev
chmod +x "$bin"/*

failed=0
# start <label> <expected: tries | does not try> [VAR=value...]: one start with the stand-ins first on PATH.
start() {
  local label="$1" expect="$2" got
  shift 2
  : >"$calls"
  env -u QUAVERO_TRANSCODER_RETRY PATH="$bin:$PATH" XDG_CACHE_HOME="$work/cache" "$@" \
    bash "$script" >"$work/out" 2>"$work/err"
  if [ -s "$calls" ]; then got=tries; else got="does not try"; fi
  if [ "$got" != "$expect" ]; then
    echo "FAIL: $way: $label: expected it $expect, but it $got: $(paste -sd';' "$calls")"
    sed 's/^/    /' "$work/err"
    failed=1
  elif [ -s "$work/out" ]; then
    echo "FAIL: $way: $label: handed over a build: $(cat "$work/out")"
    failed=1
  else
    echo "$way: $label: $got"
  fi
}
# reached <what>: the last start got as far as that stand-in's call.
reached() {
  grep -q "^$1" "$calls" || { echo "FAIL: $way: the first start never called $1: $(paste -sd';' "$calls")"; failed=1; }
}

for way in download make; do
  echo "$way" >"$work/way"
  rm -rf "$work/cache"
  start "first start" tries
  if grep -q '^apt-get.* install ' "$calls"; then
    echo "The build's packages are not installed here (the start installs them first): nothing to check"
    exit 77
  fi
  if [ "$way" = download ]; then reached "apt-get -qq source"; else reached configure; fi
  start "next start" "does not try"
  grep -q 'QUAVERO_TRANSCODER_RETRY=1' "$work/err" ||
    { echo "FAIL: $way: the next start does not say how to try again: $(cat "$work/err")"; failed=1; }
  start "asked to try again" tries QUAVERO_TRANSCODER_RETRY=1
  start "a changed key" tries PATH="$work/newer-zlib:$bin:$PATH"
  start "back on the first key" "does not try"
done

[ "$failed" -eq 0 ] || exit 1
echo "A failed transcoder build is tried again only when its key changes or a start asks for it"
