#!/usr/bin/env bash
# The set-up's second run on a machine it has set up calls no package manager:
#   second-run.sh <source root> [--virtual <package> | --held <package>]
# runs scripts/install-deps.sh, and scripts/build-transcoder.sh when its cache holds the build for the current
# key, with apt-get, apt, apt-cache and sudo replaced by stand-ins that record the call and fail. Any call fails the
# check, naming it. Planted cases:
#   --virtual <package>  the list of a copy of install-deps.sh names that package too: a name that only another
#                        package provides, which dpkg never reports installed, so the check must fail naming it;
#   --held <package>     a stand-in dpkg-query reports that installed package on hold ("hold ok installed"), which
#                        is installed all the same: the check must pass.
set -uo pipefail
root="$1"
plant="${2:-}"
planted="${3:-}"
usage() { echo "usage: $0 <source root> [--virtual <package> | --held <package>]" >&2; exit 2; }
case "$plant" in
  "") ;;
  --virtual | --held) [ -n "$planted" ] || usage ;;
  *) usage ;;
esac

. "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
mkdir -p "$work/bin" "$work/scripts"
for tool in apt-get apt apt-cache sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\nexit 97\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
: >"$work/calls"

failed=0
# Runs one set-up script (its arguments after the label) with the stand-ins first on PATH; a call of one fails it.
run() {
  local label="$1" rc
  shift
  PATH="$work/bin:$PATH" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  cat "$work/err" >&2
  if [ -s "$work/calls" ]; then
    local asked
    asked="$(sed -n 's/^install-deps: installing //p' "$work/err" | head -n1)"
    echo "FAIL: $label called the package manager on a set-up machine: $(paste -sd';' "$work/calls")${asked:+ (it installs $asked)}"
    failed=1
  elif [ "$rc" -ne 0 ]; then
    echo "FAIL: $label ended with $rc on a set-up machine"
    failed=1
  fi
  : >"$work/calls"
  return "$rc"
}

deps="$root/scripts/install-deps.sh"
if [ "$plant" = --virtual ]; then
  cp "$root/scripts/packages.sh" "$work/scripts/"
  sed "/^packages=($/a\\  $planted" "$deps" >"$work/scripts/install-deps.sh"
  grep -qx "  $planted" "$work/scripts/install-deps.sh" || { echo "FAIL: could not plant $planted in the list"; exit 1; }
  deps="$work/scripts/install-deps.sh"
elif [ "$plant" = --held ]; then
  sed -n '/^packages=($/,/^)$/p' "$deps" | tr -s ' ' '\n' | grep -qxF -- "$planted" \
    || { echo "FAIL: install-deps.sh does not list $planted"; exit 1; }
  printf '#!/bin/sh\n"%s" "$@" | sed "s/^%s install ok installed\\( \\|$\\)/%s hold ok installed\\1/"\n' \
    "$(command -v dpkg-query)" "$planted" "$planted" >"$work/bin/dpkg-query"
  chmod +x "$work/bin/dpkg-query"
  held="$("$work/bin/dpkg-query" -W -f='${Package} ${Status}\n' "$planted" 2>/dev/null)"
  [ "$held" = "$planted hold ok installed" ] || { echo "FAIL: could not report $planted on hold: $held"; exit 1; }
fi
run "install-deps.sh" bash "$deps"

transcoder="$root/scripts/build-transcoder.sh"
key="$(bash "$transcoder" --print-key 2>/dev/null)"
cached="${XDG_CACHE_HOME:-$HOME/.cache}/quavero/coreaudiohelper/$key/ffmpeg"
if [ "$plant" != --virtual ]; then
  if [ -n "$key" ] && [ -x "$cached" ]; then
    if run "build-transcoder.sh" bash "$transcoder" && [ "$(cat "$work/out")" != "$cached" ]; then
      echo "FAIL: build-transcoder.sh did not hand over its cached build $cached: $(cat "$work/out")"
      failed=1
    fi
  else
    echo "build-transcoder.sh: no cached build for key '$key', so its second run is not checked"
  fi
fi

[ "$failed" -eq 0 ] || exit 1
echo "The second set-up called no package manager"
