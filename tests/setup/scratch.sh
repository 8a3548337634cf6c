# shellcheck shell=bash
# Sourced by the set-up checks: a scratch folder `work` that goes when the check ends, and the stand-ins they share.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# newer_package_query <folder> <package>: plants in <folder> a dpkg-query that reports another version (99.0-1) of
# <package>, in whatever form it is asked for: the version is the last field of its line.
newer_package_query() {
  mkdir -p "$1" || return
  cat >"$1/dpkg-query" <<STANDIN
#!/bin/sh
"$(command -v dpkg-query)" "\$@" | sed '/\(^\| \)$2 /s/ [^ ]*\$/ 99.0-1/'
STANDIN
  chmod +x "$1/dpkg-query"
}
