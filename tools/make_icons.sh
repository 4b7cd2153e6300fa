#!/usr/bin/env bash
# Renders the program icon (packaging/icons/quorvant.svg, drawn by us) to the
# PNG sizes of the hicolor icon theme. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 16 22 24 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" quorvant.svg -o "quorvant-$size.png"
done
