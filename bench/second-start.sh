#!/usr/bin/env bash
# How long a second `scripts/run.sh` takes to show the window, on a quiet machine and on a loaded one:
#   bench/second-start.sh [rounds] [busy loops]        (defaults: 5 rounds, 40 loops)
# Needs a build folder that run.sh has set up (QUAVERO_BUILD_DIR, or build/). It starts run.sh once to warm up, then
# each round once quiet and once with that many busy loops running (started here and ended by their ids; each in a
# session of its own, as another program's would be, so that the scheduler's grouping by session shares the cores
# among them and run.sh alike), on a virtual X display of its own, with a HOME, XDG folders and TMPDIR of its own
# (the transcoder's cache is the usual one). A start's time runs from run.sh's start to the window's MapNotify on
# the root window. Prints each round, then the medians of both and their difference as its last line. Note the
# load before you start (uptime): other work on the machine counts too.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-5}"
loops="${2:-40}"

work="$(mktemp -d)"
busy=()
display_pid=""
bus_pid=""
stop_busy() {
  [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null
  [ ${#busy[@]} -eq 0 ] || wait "${busy[@]}" 2>/dev/null
  busy=()
}
cleanup() {
  stop_busy
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/state" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
display_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
display=":$(cat "$work/display")"
# A session bus, as a desktop has one: without it each start would launch a bus of its own.
bus="$(dbus-daemon --session --fork --print-address=1 --print-pid=1)" || { echo "dbus-daemon did not start"; exit 1; }
bus_address="$(head -n1 <<<"$bus")"
bus_pid="$(sed -n 2p <<<"$bus")"

# One start: prints the seconds from run.sh's start to the window's mapping.
start() {
  local events line t0 t1 run
  exec 4< <(exec stdbuf -oL xev -display "$display" -root -event substructure)
  events=$!
  sleep 0.5 # xev has selected the root window's events
  t0=$EPOCHREALTIME
  env DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}" XDG_STATE_HOME="$work/state" TMPDIR="$work/tmp" \
    XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="$bus_address" QT_QPA_PLATFORM=xcb \
    "$here/scripts/run.sh" >"$work/run.log" 2>&1 &
  run=$! # run.sh ends in the program itself
  t1=""
  while IFS= read -r -t 120 line <&4; do
    if [[ "$line" == MapNotify* ]]; then
      t1=$EPOCHREALTIME
      break
    fi
  done
  kill "$run" 2>/dev/null
  wait "$run" 2>/dev/null
  kill "$events" 2>/dev/null
  exec 4<&-
  if [ -z "$t1" ]; then
    echo "no window within 120 s; run.sh said:" >&2
    cat "$work/run.log" >&2
    return 1
  fi
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start >/dev/null || exit 1 # the warm-up: what follows are second starts
: >"$work/quiet"
: >"$work/loaded"
for r in $(seq "$rounds"); do
  quiet="$(start)" || exit 1
  for _ in $(seq "$loops"); do
    setsid "$BASH" -c 'while :; do :; done' &
    busy+=($!)
  done
  sleep 1
  loaded="$(start)"
  stop_busy
  [ -n "$loaded" ] || exit 1
  echo "$quiet" >>"$work/quiet"
  echo "$loaded" >>"$work/loaded"
  echo "round $r: quiet $quiet s, $loops busy loops $loaded s"
  sleep 1
done
q="$(median <"$work/quiet")"
l="$(median <"$work/loaded")"
echo "second start to the window, median of $rounds: quiet $q s, $loops busy loops $l s, difference" \
  "$(awk -v a="$q" -v b="$l" 'BEGIN { printf "%.2f", b - a }') s"
