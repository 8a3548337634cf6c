#!/usr/bin/env bash
# Builds the program's own transcoder, Resources/coreaudiohelper: the ffmpeg of the installed Debian package's
# version, from Debian's source package, configured for what the program and its tests run and for everything
# Debian's ffmpeg reads, and linked statically to its own libav*, so that a job's start costs milliseconds instead
# of loading some 200 shared libraries.
#
# Prints the built program's path on stdout; prints nothing where it cannot be built (no network, no source
# package, a failed build), and the build then uses Debian's ffmpeg. Never fails the set-up. Messages go to stderr.
# A build that failed is recorded (<key>/failed below) and not tried again until its key or the build's missing
# packages change, or a start with QUAVERO_TRANSCODER_RETRY=1 asks for it.
#
# The build is kept outside the checkout, under a key made of what changes the program built: the source version,
# the configure flags, the libraries linked statically, the installed versions of the libraries' packages, the
# compiler's version and the recipe's number (not this script's text, so a changed comment or message rebuilds
# nothing):
#   ${XDG_CACHE_HOME:-~/.cache}/quavero/coreaudiohelper/<version>-<hash>/ffmpeg
# so later set-ups, other checkouts and CI reuse it. On a machine that has the build for the key, the script calls
# no package manager. QUAVERO_TRANSCODER_JOBS sets the build's parallel jobs (all cores unless set).
#
#   scripts/build-transcoder.sh --print-key   prints the key (<version>-<hash>) and does nothing else
set -uo pipefail

say() { echo "coreaudiohelper: $*" >&2; }
fallback() {
  say "$* - using Debian's ffmpeg instead"
  exit 0
}

# What the program runs: every demuxer, decoder, parser, filter and bitstream filter; the encoders its argument
# lists name, with mjpeg and png for covers and wrapped_avframe for a measurement pass over a file with a cover;
# the formats it writes (plus Matroska and ADTS, which the tests write); files and pipes; lavfi input for generated
# tones. The intake accepts what Debian's libavformat reads, so the outside libraries through which Debian's
# ffmpeg reads files are here too: tracker modules (libopenmpt), game console music (libgme), DASH and IMF
# manifests (libxml2), and the Codec2, GSM and Speex decoders of their libraries. Capture devices and network
# input stay out.
encoders=libmp3lame,aac,alac,flac,libvorbis,libopus,ac3,eac3,ac3_fixed,wmav2,mp2,wavpack,'pcm_*',mjpeg,png
encoders+=,wrapped_avframe
muxers=mp3,ipod,mp4,flac,ogg,opus,ac3,eac3,wav,asf,mp2,aiff,wv,pcm_s16le,null,image2,matroska,matroska_audio,adts
configuration=(
  --enable-gpl --toolchain=hardened
  --disable-shared --enable-static --disable-autodetect
  --disable-doc --disable-ffplay --disable-ffprobe --disable-network
  --disable-everything
  --enable-demuxers --enable-decoders --enable-parsers --enable-filters --enable-bsfs
  --enable-encoder="$encoders" --enable-muxer="$muxers"
  --enable-protocol=file,pipe --enable-indev=lavfi
  --enable-libmp3lame --enable-libvorbis --enable-libopus --enable-zlib
  --enable-libopenmpt --enable-libgme --enable-libxml2 --enable-libcodec2 --enable-libgsm --enable-libspeex
  --pkg-config-flags=--static --extra-libs=-lstdc++
  --extra-ldflags=-Wl,-z,pack-relative-relocs
)
# The libraries' packages (headers, static archives, what pkg-config says): their versions are part of the key.
library_packages=(zlib1g-dev libmp3lame-dev libvorbis-dev libopus-dev libopenmpt-dev libgme-dev libxml2-dev
  libcodec2-dev libgsm1-dev libspeex-dev libicu-dev liblzma-dev)
build_packages=(build-essential dpkg-dev pkg-config nasm "${library_packages[@]}")
# The outside libraries linked in from their static archives, so that the start loads fewer shared libraries:
# libxml2 with what it needs (ICU, which is C++: hence the C++ library above, which libopenmpt and libgme load
# anyway), LAME and GSM. libopenmpt, libgme and libcodec2 come as shared libraries only, and load zlib, Vorbis and
# Ogg themselves, which therefore stay shared. libcodec2 carries functions of Opus and Speex under their own names,
# which would stand in for those of a static Opus or Speex: those two stay shared too (their shared libraries keep
# such functions to themselves). The program's own relocations are packed (the loader reads a few kilobytes of them
# instead of a megabyte, which took a quarter of the start).
static_libraries=(xml2 icuuc icui18n icudata lzma mp3lame gsm)
# The recipe's number, part of the key. Raise it by one whenever a step below changes what is built and neither the
# configure flags nor the static libraries above show it: the folder of static archives and its -L flag, the
# commands that configure and make, the checks of the result, what is copied into the cache. Otherwise the cache
# hands over a build of the old recipe. Number 1 adds nothing to the key, so builds kept before it had a number
# keep theirs.
recipe=1

[ "$(uname -m)" = x86_64 ] || fallback "builds are set up for amd64 only"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quavero/coreaudiohelper"

# One question to dpkg for the ffmpeg package's version and the libraries' packages: sets version, plain_version,
# revision and libraries (a line "package <name> <version>" for each library package dpkg knows, sorted).
ask_dpkg() {
  local line
  version=""
  libraries=""
  while IFS= read -r line; do
    case "$line" in
      "ffmpeg "*) version="${line#ffmpeg }" ;;
      ?*) libraries+="package $line"$'\n' ;;
    esac
  done < <(dpkg-query -W -f='${Package} ${Version}\n' -- ffmpeg nasm "${library_packages[@]}" 2>/dev/null)
  libraries="$(printf '%s' "$libraries" | sort)"
  plain_version="${version#*:}"                  # 5.1.9-0+deb12u1
  revision="${plain_version#*-}"                 # 0+deb12u1
}
# What changes the program built, one item a line; its hash names the build's folder.
build_inputs() {
  echo "source ffmpeg $version"
  printf 'configure %s\n' --extra-version="$revision" "${configuration[@]}"
  printf 'static %s\n' "${static_libraries[@]}"
  [ -z "$libraries" ] || printf '%s\n' "$libraries"
  echo "compiler $(gcc -dumpfullversion 2>/dev/null)"
  [ "$recipe" -le 1 ] || echo "recipe $recipe"
}
# Sets key, dest, helper and the failure record from the installed packages as they are now.
compute_key() {
  local hash
  ask_dpkg
  [ -n "$version" ] || fallback "the ffmpeg package is not installed"
  hash="$(build_inputs | sha256sum)"
  key="$plain_version-${hash:0:12}"
  dest="$cache/$key"
  helper="$dest/ffmpeg"
  record="$dest/failed"
}
compute_key
if [ "${1:-}" = --print-key ]; then
  echo "$key"
  exit 0
fi

works() { [ -x "$1" ] && "$1" -hide_banner -nostdin -v error -f lavfi -i sine=d=0.1 -c:a libmp3lame -f null - 2>/dev/null; }
# Ends the script with the build kept under the current key, when there is one that runs.
use_cached() {
  if works "$helper"; then
    say "using the cached build $helper"
    echo "$helper"
    exit 0
  fi
}

use_cached

# A build that failed is not tried again at every start (it may take minutes before it fails again). The failure is
# recorded under the key, with the build's packages that were missing then: a start with the same key and the same
# missing packages uses Debian's ffmpeg at once. A new key (another ffmpeg, library or compiler version) or a
# missing package installed since tries again, and so does a start with QUAVERO_TRANSCODER_RETRY=1 or after the
# record is removed.
. "$(dirname "${BASH_SOURCE[0]}")/packages.sh" || fallback "cannot read $(dirname "${BASH_SOURCE[0]}")/packages.sh"
read_packages "${build_packages[@]}"
failure_inputs="missing: ${missing[*]}"
record_text() {
  local text=""
  [ ! -f "$record" ] || IFS= read -r -d '' text <"$record"
  printf '%s' "$text"
}
# Ends the script where the record holds a failure for this start's inputs. Asked to try again, only a failure
# recorded since this start began (by the set-up it waited for) ends it: the record read then is the argument.
skip_recorded_failure() {
  local text reason
  text="$(record_text)"
  [ -n "$text" ] && [ "${text%%$'\n'*}" = "$failure_inputs" ] || return 0
  [ "${QUAVERO_TRANSCODER_RETRY:-}" != 1 ] || [ "$text" != "$1" ] || return 0
  reason="${text#*$'\n'reason: }"
  fallback "the build failed at an earlier start (${reason%%$'\n'*}) and is not tried again until what it is" \
    "built from changes; to try again, start with QUAVERO_TRANSCODER_RETRY=1 or remove $record"
}
seen="$(record_text)"
skip_recorded_failure "$seen"

mkdir -p "$cache" || fallback "cannot create $cache"
# One build at a time: a second set-up waits for the first and then takes its result.
exec 9>"$cache/.lock"
flock 9 || fallback "cannot lock $cache"
use_cached
skip_recorded_failure "$seen"

# From here on a failure is recorded under the key (the time and process make each record its own).
fail() {
  mkdir -p "$dest" && printf '%s\nreason: %s\nat: %s %s\n' "$failure_inputs" "$*" "$EPOCHSECONDS" "$$" \
    >"$record.new" && mv -f "$record.new" "$record"
  fallback "$*; not tried again until what it is built from changes, or at a start with QUAVERO_TRANSCODER_RETRY=1"
}

# Root's commands go through sudo, never asking for a password, where this is not root.
root=()
sudo_missing=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then root=(sudo -n); else sudo_missing=1; fi
fi
apt=("${root[@]}" apt-get -o DPkg::Lock::Timeout=600 -qq)
# needs_root <what> [<the command root would run>]
needs_root() { [ -z "$sudo_missing" ] || fail "$1 takes root, and there is no sudo here${2:+ (as root: $2)}"; }

if [ ${#missing[@]} -gt 0 ]; then
  install="apt-get install --no-install-recommends ${missing[*]}"
  needs_root "installing the build's packages" "$install"
  say "installing the build's packages: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >&2 \
    || { "${apt[@]}" update >&2 && DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends \
           "${missing[@]}" >&2; } || fail "cannot install ${missing[*]} (as root: $install)"
  # The libraries' versions are part of the key: the build is kept under the key of what it is built with.
  read_packages "${build_packages[@]}"
  failure_inputs="missing: ${missing[*]}"
  compute_key
  use_cached
fi

has_source() { grep -qx "Version: $version" <<<"$(apt-cache showsrc ffmpeg 2>/dev/null)"; }

# The source package comes from the same archive and suites as the installed binaries: their deb entries again as
# deb-src, in sources files of our own.
add_source_entries() {
  local codename stanzas lines base="/etc/apt/sources.list.d/quavero-deb-src"
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$codename" ] || return 1
  # deb822 stanzas whose Types name deb and whose Suites are this release's: the same stanza as deb-src.
  stanzas="$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && [ "$f" != "$base.sources" ] || continue
      awk -v code="$codename" '
        function flush() {
          if (isdeb && suites && !off) { print "Types: deb-src"; printf "%s\n", rest }
          isdeb = 0; suites = 0; off = 0; rest = ""
        }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        /^Types:/ { isdeb = ($0 ~ /[: \t]deb([ \t]|$)/); next }
        /^Enabled:[ \t]*no/ { off = 1 }
        /^Suites:/ { n = split(substr($0, 8), s, /[ \t]+/)
                     for (i = 1; i <= n; i++) if (s[i] == code || s[i] ~ ("^" code "-(updates|security)$")) suites = 1 }
        { rest = rest $0 "\n" }
        END { flush() }' "$f"
    done
  )"
  # one-line entries of sources.list
  lines="$(awk -v code="$codename" '$1 == "deb" && ($3 == code || $3 ~ ("^" code "-(updates|security)$")) {
      $1 = "deb-src"; print }' /etc/apt/sources.list 2>/dev/null)"
  [ -n "$stanzas$lines" ] || return 1
  [ -z "$stanzas" ] || printf '%s\n' "$stanzas" | "${root[@]}" tee "$base.sources" >/dev/null || return 1
  [ -z "$lines" ] || printf '%s\n' "$lines" | "${root[@]}" tee "$base.list" >/dev/null || return 1
}

if ! has_source; then
  needs_root "adding the source package's entries to apt's sources"
  add_source_entries || fail "cannot add this release's archive entries as deb-src to apt's sources"
  say "reading the source package lists"
  "${apt[@]}" update >&2 || fail "apt-get update failed"
  has_source || fail "the archive has no source package ffmpeg $version"
fi

work="$cache/build-$key"
rm -rf "$cache"/build-*   # left by an interrupted build
mkdir -p "$work/source" "$work/build" || fail "cannot create $work"
trap 'rm -rf "$work"' EXIT

started=$SECONDS
say "building ffmpeg $version from Debian's source package (a few minutes, once)"
(cd "$work/source" && apt-get -qq source "ffmpeg=$version" >&2) || fail "cannot fetch the source package"
src="$(find "$work/source" -mindepth 1 -maxdepth 1 -type d -name 'ffmpeg-*' | head -n1)"
[ -n "$src" ] && [ -x "$src/configure" ] || fail "the source package has no configure script"

# A folder of the static archives alone, searched before the system's folders: the linker takes lib<name>.a
# there before it would find lib<name>.so.
mkdir -p "$work/static" || fail "cannot create $work/static"
for l in "${static_libraries[@]}"; do
  archive="$(gcc -print-file-name="lib$l.a")"
  [ "$archive" = "lib$l.a" ] || ln -sf "$archive" "$work/static/" || fail "cannot link $archive"
done

jobs="${QUAVERO_TRANSCODER_JOBS:-$(nproc)}"
(
  cd "$work/build" &&
    "$src/configure" --extra-version="$revision" "${configuration[@]}" --extra-ldflags="-L$work/static" \
      >"$work/configure.log" 2>&1 &&
    make -j"$jobs" >"$work/make.log" 2>&1
) || {
  tail -n 20 "$work/configure.log" "$work/build/ffbuild/config.log" "$work/make.log" >&2 2>/dev/null
  fail "the build failed"
}
works "$work/build/ffmpeg" || fail "the built program does not run"
# A function that a static archive defines must come from that archive: where a shared library linked earlier
# defines the same name, the linker leaves the archive's own out, and the program would run the other one.
borrowed="$(comm -12 <(nm -D --undefined-only "$work/build/ffmpeg" | awk '{sub(/@.*/, "", $2); print $2}' | sort -u) \
  <(nm --defined-only "$work"/static/*.a 2>/dev/null | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u))"
[ -z "$borrowed" ] || fail "the build takes functions of its static libraries from shared ones: $(echo $borrowed)"

mkdir -p "$dest" && cp "$work/build/ffmpeg" "$dest/ffmpeg.new" && mv -f "$dest/ffmpeg.new" "$helper" \
  || fail "cannot store the build in $dest"
printf '%s\n' "${configuration[@]}" >"$dest/configuration.txt"
build_inputs >"$dest/build-inputs.txt"
rm -f "$record"
say "built $helper in $((SECONDS - started)) s"
echo "$helper"
