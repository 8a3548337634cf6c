#!/usr/bin/env bash
# The transcoder's build is kept under a key made of what changes the build, not of the script's text:
#   transcoder-key.sh <scripts/build-transcoder.sh>
# A copy of the script with a comment and a message changed keeps the key; copies with a configure flag, an encoder,
# a static library or a library package's version changed each get another. Nothing is built: the script only
# prints its key (--print-key).
set -uo pipefail
script="$1"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
key() { PATH="$2:$PATH" bash "$1" --print-key 2>/dev/null; }

original="$(key "$script" "$work/bin")"
if [ -z "$original" ]; then
  echo "FAIL: the script prints no key (is the ffmpeg package installed?)"
  exit 1
fi
echo "key: $original"

# A dpkg-query that reports another version of the Opus library's package.
mkdir -p "$work/newer-opus"
dpkg_query="$(command -v dpkg-query)"
printf '#!/bin/sh\n"%s" "$@" | sed "s/^package libopus-dev .*/package libopus-dev 99.0-1/"\n' "$dpkg_query" \
  >"$work/newer-opus/dpkg-query"
chmod +x "$work/newer-opus/dpkg-query"

failed=0
# Each case: name | same or other key | sed script applied to a copy | folder put first on PATH
while IFS='|' read -r name expect edit path; do
  copy="$work/$name.sh"
  sed "$edit" "$script" >"$copy"
  if [ -n "$edit" ] && cmp -s "$script" "$copy"; then
    echo "FAIL: $name: the edit changed nothing in the script"
    failed=1
    continue
  fi
  got="$(key "$copy" "$work/${path:-bin}")"
  if { [ "$expect" = same ] && [ "$got" != "$original" ]; } || { [ "$expect" = other ] && [ "$got" = "$original" ]; }; then
    echo "FAIL: $name: expected the $expect key, got $got"
    failed=1
  else
    echo "$name: $expect key ($got)"
  fi
done <<'CASES'
comment and message|same|s/(a few minutes, once)/(some minutes, once only)/;1a# One more line of comment.|
configure flag|other|s/^  --disable-doc /  --enable-small --disable-doc /|
encoder|other|s/^encoders+=,wrapped_avframe$/encoders+=,wrapped_avframe,libtwolame/|
static library|other|s/^static_libraries=(xml2 /static_libraries=(xml2 opus /|
library version|other||newer-opus
CASES

[ "$failed" -eq 0 ] || exit 1
echo "The key follows the build's configuration and libraries, not the script's text"
