#!/usr/bin/env bash
# The transcoder's build is kept under a key made of what changes the build, not of the script's text:
#   transcoder-key.sh <scripts/build-transcoder.sh>
# A copy of the script with a comment and a message changed keeps the key; copies with a configure flag, an encoder,
# a static library, the recipe's number or a library package's version changed each get another. Nothing is built:
# the script only prints its key (--print-key). Where the script builds nothing (on other machines than amd64) there
# is no key: the check ends with 77, which ctest counts as skipped.
set -uo pipefail
script="$1"

if [ "$(uname -m)" != x86_64 ]; then
  echo "The transcoder is built on amd64 only: no key to check"
  exit 77
fi

. "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
mkdir -p "$work/bin"
key() { PATH="$2:$PATH" bash "$1" --print-key 2>/dev/null; }

original="$(key "$script" "$work/bin")"
if [ -z "$original" ]; then
  echo "FAIL: the script prints no key (is the ffmpeg package installed?)"
  exit 1
fi
echo "key: $original"

# A dpkg-query that reports another version of zlib's package (which install-deps.sh installs everywhere).
newer_package_query "$work/newer-zlib" zlib1g-dev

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
recipe number|other|s/^recipe=1$/recipe=2/|
library version|other||newer-zlib
CASES

[ "$failed" -eq 0 ] || exit 1
echo "The key follows the build's configuration, libraries and recipe, not the script's text"
