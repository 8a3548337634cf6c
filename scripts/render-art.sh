#!/bin/bash
# Renders the program's pictures from their SVG sources.
#
#   scripts/render-art.sh                 render resources/art/*.svg into resources/pictures/*.png
#   scripts/render-art.sh --sheet OUT.png also write a contact sheet of every picture and template
#
# For developers only: the build and the tests use the committed PNG files and never run this.
# Needs rsvg-convert (package librsvg2-bin) and the DejaVu fonts (fonts-dejavu-core, fonts-dejavu-extra).
# Each source is rendered at the width and height its <svg> element gives; the application icon
# quavero.png is the same art as NewOndrel.png. The pictures drawn on the queue list's rows and on the
# cover grid's cells are also rendered at twice that size, as NAME@2x.png, for screens at twice the scale.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
art="$root/resources/art"
pictures="$root/resources/pictures"
sheet=""

while [ $# -gt 0 ]; do
  case "$1" in
    --sheet) sheet="${2:?--sheet needs a file name}"; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi

# The row and cell pictures (keep in step with the program's list of pictures that have a double-size form).
double=(BlackDot GreenDot OpenButton bottom_action2 detailsCheckOff detailsCheckOn finishedmark play
        rightclickicon smallprogressbarleftx smallprogressbarmidx smallprogressbarrightx smallprogressbarx stop1
        whiteinfo)

mkdir -p "$pictures"
count=0
for svg in "$art"/*.svg; do
  name="$(basename "$svg" .svg)"
  rsvg-convert --format=png --output="$pictures/$name.png" "$svg"
  count=$((count + 1))
done
for name in "${double[@]}"; do
  rsvg-convert --format=png --zoom=2 --output="$pictures/$name@2x.png" "$art/$name.svg"
done
cp "$pictures/NewOndrel.png" "$pictures/quavero.png"
echo "rendered $count pictures and ${#double[@]} double-size ones into $pictures (and quavero.png)"

[ -n "$sheet" ] || exit 0

# Contact sheet: every PNG at twice its size (large ones at their own size) on the list's grey,
# followed by the toolbar templates at four times their size on a light and on a dark toolbar.
png_size() {
  # width and height from the PNG header (bytes 16..23, big endian)
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
svg_size() {
  sed -n 's/.*<svg[^>]* width="\([0-9.]*\)" height="\([0-9.]*\)".*/\1 \2/p' "$1" | head -n1
}

W=1400; x=12; y=12; rowh=0; body=""
place() { # file mime width height shown-width shown-height label [backdrop colour]
  local f="$1" mime="$2" w="$3" h="$4" sw="$5" sh="$6" label="$7" backdrop="${8:-}" cell
  cell=$(( sw > 130 ? sw : 130 ))
  if [ $((x + cell)) -gt $W ]; then x=12; y=$((y + rowh + 34)); rowh=0; fi
  [ -z "$backdrop" ] || body+="<rect x='$((x - 6))' y='$((y - 6))' width='$((sw + 12))' height='$((sh + 12))' fill='$backdrop'/>"
  body+="<rect x='$((x - 1))' y='$((y - 1))' width='$((sw + 2))' height='$((sh + 2))' fill='none' stroke='#ffffff' stroke-opacity='0.15'/>"
  body+="<image x='$x' y='$y' width='$sw' height='$sh' preserveAspectRatio='none' href='data:$mime;base64,$(base64 -w0 "$f")'/>"
  body+="<text x='$x' y='$((y + sh + 14))' font-family='DejaVu Sans' font-size='10' fill='#e0e0e0'>$label</text>"
  x=$((x + cell + 14)); [ "$sh" -gt "$rowh" ] && rowh=$sh
  return 0
}
for f in "$pictures"/*.png; do
  [[ "$f" == *@2x.png ]] && continue
  read -r w h < <(png_size "$f")
  s=2; { [ "$w" -gt 160 ] || [ "$h" -gt 160 ]; } && s=1
  place "$f" image/png "$w" "$h" $((w * s)) $((h * s)) "$(basename "$f") ${w}x$h"
done
x=12; y=$((y + rowh + 40)); rowh=0
for bg in '#ececec' '#3a3a3a'; do
  for f in "$pictures"/*.svg; do
    read -r w h < <(svg_size "$f")
    w=${w%.*}; h=${h%.*}
    if [ "$bg" = '#3a3a3a' ]; then
      # the toolbar tints templates; show them white on the dark bar by inverting the black
      tmp="$(mktemp)"; sed 's/#000000/#ffffff/g' "$f" > "$tmp"
      place "$tmp" image/svg+xml "$w" "$h" $((w * 4)) $((h * 4)) "$(basename "$f")" "$bg"
      rm -f "$tmp"
    else
      place "$f" image/svg+xml "$w" "$h" $((w * 4)) $((h * 4)) "$(basename "$f")" "$bg"
    fi
  done
  x=12; y=$((y + rowh + 40)); rowh=0
done
H=$((y + 12))
tmp_svg="$(mktemp --suffix=.svg)"
printf "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d'><rect width='100%%' height='100%%' fill='#545454'/>%s</svg>\n" \
  "$W" "$H" "$body" > "$tmp_svg"
rsvg-convert --format=png --output="$sheet" "$tmp_svg"
rm -f "$tmp_svg"
echo "contact sheet: $sheet"
