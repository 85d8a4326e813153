#!/usr/bin/env bash
# Writes app/win32/res/Tarvelle.ico from the project's icon (data/icons/tarvelle.svg): each size
# drawn from the drawing itself (not scaled down from a large one), 16 to 64 pixels as bitmaps,
# 256 as PNG, as Windows keeps them. The result is committed, so that building for Windows needs
# neither tool; run this again when the drawing changes. Needs ImageMagick and icoutils.
set -euo pipefail
cd "$(dirname "$0")/.."
svg=data/icons/tarvelle.svg
out=app/win32/res/Tarvelle.ico
for tool in convert icotool; do
  command -v "$tool" >/dev/null || { echo "make-windows-icon.sh: needs $tool (packages imagemagick, icoutils)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 20 24 32 40 48 64 256; do
  # The drawing is 128 units wide: render at 3x the pixels, then reduce, for smooth edges.
  convert -background none -density $((72 * size * 3 / 128)) "$svg" -resize "${size}x${size}" \
    -define png:color-type=6 -depth 8 "PNG32:$work/$size.png"
done
icotool -c -o "$out" "$work"/16.png "$work"/20.png "$work"/24.png "$work"/32.png "$work"/40.png \
  "$work"/48.png "$work"/64.png --raw="$work"/256.png
icotool -l "$out"
