# shellcheck shell=bash
# Sourced by the set-up scripts: what dpkg reports installed.
#
#   read_packages <name>...      asks dpkg once for the whole list and reads its answer in one pass, forking
#                                nothing per name. Sets `missing`, an array of each name dpkg does not report
#                                installed (in the list's order), and `versions`, one line "<name> <version>" per
#                                installed name (in dpkg's order, which is the same for the same list and state)
#
# A package counts as installed whatever is wanted of it: one on hold reads "hold ok installed", and would otherwise
# send every start to the package manager.
read_packages() {
  local -A installed=()
  local name want ok state version p
  missing=()
  versions=""
  # The version comes last: a name dpkg knows but has no version for leaves it empty.
  while read -r name want ok state version; do
    if [ "$ok" = ok ] && [ "$state" = installed ]; then
      installed[$name]=1
      versions+="$name $version"$'\n'
    fi
  done < <(dpkg-query -W -f='${Package} ${Status} ${Version}\n' -- "$@" 2>/dev/null)
  for p in "$@"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
  done
}
