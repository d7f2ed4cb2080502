#!/bin/sh
# Draws the PNG sizes of the program's icon again from veltrix.svg (needs rsvg-convert, librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" veltrix.svg -o "veltrix-$size.png"
done
