#!/bin/sh
# Composes the committed pictures into a picture of the main window as the program lays it out
# in a 1024 x 700 client area: the panel through its mask, the keys at their offsets (one of
# each kind held down when "down" is given), the display box in its green, the four relay
# lamps (1 and 3 lit) and the terminal. A check for the eye; needs ImageMagick's convert.
#
#   res/mockup.sh OUTPUT.png [down]
set -eu
out=${1:?usage: mockup.sh OUTPUT.png [down]}
down=${2:-}
dir=${M47_BITMAPS:-$(cd "$(dirname "$0")/bitmaps" && pwd)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

masked() {  # picture mask -> PNG with the mask as transparency
  convert "$dir/$1.bmp" \( "$dir/$2.bmp" -negate \) -alpha off -compose copy_opacity -composite "$tmp/$1.png"
}
masked METER METER_MASK
masked RELAY_ON RELAY_MASK
masked RELAY_OFF RELAY_MASK
masked TERMINAL TERMINAL_MASK

px=128 py=77                       # PanelLeft = 1024 / 8, PanelTop = 700 / 9
set -- -size 1024x700 xc:'rgb(128,128,128)' "$tmp/METER.png" -geometry +$px+$py -composite
k=1
for x in 52 104 156 208 260 312; do
  id=$((1100 + k))
  [ -n "$down" ] && [ $k -eq 2 ] && id=2102
  set -- "$@" "$dir/$id.bmp" -geometry +$((px + x))+$((py + 168)) -composite
  k=$((k + 1))
done
arrows=1107 ok=1112
[ -n "$down" ] && arrows=1109 && ok=2112
set -- "$@" "$dir/$arrows.bmp" -geometry +$((px + 370))+$((py + 56)) -composite
set -- "$@" "$dir/$ok.bmp" -geometry +$((px + 391))+$((py + 190)) -composite
# The display box the program paints: 18 x 19 by 2 x 19 pixels at (52, 98) in the panel.
set -- "$@" -fill 'rgb(177,228,183)' -draw "rectangle $((px + 52)),$((py + 98)) $((px + 393)),$((py + 135))"
# Relay column: x = 657 + (1024 - 657) / 4 - 35, lamps one CharWidth in, one line down.
rx=713
for r in 1 2 3 4; do
  lamp=RELAY_OFF
  [ $((r % 2)) -eq 1 ] && lamp=RELAY_ON
  set -- "$@" "$tmp/$lamp.png" -geometry +$((rx + 19))+$((py + (r - 1) * 90 + 19)) -composite
done
# Terminal: TerminalLeft = PanelLeft + 529 - 128, TerminalTop = 280 + 3 x 19 + 70.
set -- "$@" "$tmp/TERMINAL.png" -geometry +$((px + 401))+407 -composite
convert "$@" "$out"
