# shellcheck shell=bash
# Sourced by the set-up scripts: what dpkg reports installed.
#
#   missing_packages <name>...   prints, one a line, each name that dpkg does not report installed
#
# One question for the whole list. A package counts as installed whatever is wanted of it: one on hold reads
# "hold ok installed", and would otherwise send every start to the package manager.
missing_packages() {
  local installed p
  installed="$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null |
    awk '$3 == "ok" && $4 == "installed" { print $1 }')" || true
  for p in "$@"; do
    grep -qxF -- "$p" <<<"$installed" || echo "$p"
  done
}
