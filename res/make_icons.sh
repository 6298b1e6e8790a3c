#!/usr/bin/env bash
# Renders icon 128 (icon128.svg) into its 16 and 32 pixel PNGs. This
# ImageMagick has no SVG reader, so the same shapes are drawn at 8x and scaled.
# Then writes icon128.ico, the Windows resource (make_ico.py).
set -euo pipefail
cd "$(dirname "$0")"
convert -size 256x256 xc:none \
  -fill '#1f5fa8' -stroke '#123a6b' -strokewidth 8 -draw 'roundrectangle 8,8 248,248 40,40' \
  -fill '#e8f1fb' -stroke '#0d2747' -strokewidth 8 -draw 'roundrectangle 40,48 216,168 12,12' \
  -stroke none -fill '#cfd8e3' -draw 'rectangle 104,168 152,192' \
  -draw 'roundrectangle 72,192 184,212 8,8' \
  -fill none -stroke '#f2a516' -strokewidth 18 -draw 'arc 91,71 165,145 -50,230' \
  -draw 'line 128,67 128,108' \
  /tmp/tolvane_icon_256.png
convert /tmp/tolvane_icon_256.png -filter Lanczos -resize 32x32 -strip icon128_32.png
convert /tmp/tolvane_icon_256.png -filter Lanczos -resize 16x16 -strip icon128_16.png
python3 make_ico.py
