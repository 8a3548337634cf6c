#!/usr/bin/env bash
# Without root, the set-up names what is missing and the command that installs it:
#   no-root.sh <source root>
# runs a copy of scripts/install-deps.sh whose list also names a package that is not installed, as a user other than
# root (a stand-in `id`), with no sudo on PATH, and with a sudo that refuses. Either way it must fail, naming the
# package in the exact command that installs it, and never end on the shell's "command not found".
set -uo pipefail
root="$1"
absent=quavero-absent-package

. "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
mkdir -p "$work/scripts" "$work/system" "$work/user" "$work/refusing"
cp "$root/scripts/packages.sh" "$work/scripts/"
sed "/^packages=($/a\\  $absent" "$root/scripts/install-deps.sh" >"$work/scripts/install-deps.sh"
grep -qx "  $absent" "$work/scripts/install-deps.sh" || { echo "FAIL: could not plant $absent in the list"; exit 1; }

# The system's commands without sudo: a folder of links to every command on PATH, the first of a name winning.
IFS=: read -r -a dirs <<<"$PATH"
for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
  [ -d "${dirs[i]}" ] && ln -sf -t "$work/system" "${dirs[i]}"/* 2>/dev/null
done
rm -f "$work/system/sudo"
printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 && exit 0\nexec "%s" "$@"\n' "$(command -v id)" >"$work/user/id"
printf '#!/bin/sh\necho "sudo $*" >>"%s/calls"\necho "sudo: a password is required" >&2\nexit 1\n' "$work" \
  >"$work/refusing/sudo"
chmod +x "$work/user/id" "$work/refusing/sudo"

failed=0
# Each case: name | folders put before the system's commands
while IFS='|' read -r name path; do
  : >"$work/calls"
  PATH="$path:$work/system" "$BASH" "$work/scripts/install-deps.sh" >"$work/out" 2>"$work/err"
  rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "FAIL: $name: the set-up passed with $absent missing"
    failed=1
  elif grep -q 'command not found' "$work/err"; then
    echo "FAIL: $name: the set-up ends on a missing command: $(cat "$work/err")"
    failed=1
  elif ! grep -q "^ *apt-get update && apt-get install --no-install-recommends .*\b$absent\b" "$work/err"; then
    echo "FAIL: $name: the message does not give the command that installs $absent: $(cat "$work/err")"
    failed=1
  else
    echo "$name: $(grep -m1 "apt-get install" "$work/err" | sed 's/^ *//')"
  fi
done <<CASES
no sudo|$work/user
sudo refuses|$work/user:$work/refusing
CASES
grep -q '^sudo ' "$work/calls" || { echo "FAIL: sudo refuses: the stand-in sudo was never asked"; failed=1; }

[ "$failed" -eq 0 ] || exit 1
echo "Without root the set-up names the missing packages and the command that installs them"
