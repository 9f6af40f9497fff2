#!/usr/bin/env bash
# Makes docs/demo-export.png, the README's picture of the demo export, from the real
# output: every exported texture side by side, each mip level and cube face shown.
#   scripts/demo-picture.sh              runs the demo (scripts/run.sh) and pictures demo/exported
#   scripts/demo-picture.sh FOLDER       pictures an existing demo export in FOLDER
# OpenImageIO extracts the mip levels and cube faces; ImageMagick lays the picture out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh" docs
if [ $# -eq 0 ]; then
  "$root/scripts/run.sh" </dev/null >/dev/null
  exported="$root/demo/exported"
else
  exported="$1"
fi
output="$root/docs/demo-export.png"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Transparent pixels are shown over a checkerboard, so alpha is seen for what it is.
over_checkerboard() {
  local size
  size="$(identify -format '%wx%h' "$1")"
  convert -size "$size" pattern:checkerboard "$1" -composite "$2"
}

# The levels of the mip chain, largest first, bottom-aligned in one row.
levels=()
count="$(iinfo -v "$exported/demo_mip_levels.dds" | sed -n 's/.*MIP-map levels: //p' | wc -w)"
for ((level = 0; level < count; level++)); do
  oiiotool "$exported/demo_mip_levels.dds" --selectmip "$level" -o "$work/level$level.png"
  levels+=("$work/level$level.png")
done
convert -background none "${levels[@]}" -gravity south +append "$work/mip.png"

# The six cube faces unfolded as a cross: +Y above, -X +Z +X -Z across, -Y below.
oiiotool "$exported/demo_cube_faces.dds" --fullpixels -o "$work/faces.png"
side="$(identify -format '%w' "$work/faces.png")"
for face in 0 1 2 3 4 5; do
  convert "$work/faces.png" -crop "${side}x${side}+0+$((face * side))" +repage "$work/face$face.png"
done
convert -size "$((4 * side))x$((3 * side))" xc:none \
  "$work/face2.png" -geometry "+${side}+0" -composite \
  "$work/face1.png" -geometry "+0+${side}" -composite \
  "$work/face4.png" -geometry "+${side}+${side}" -composite \
  "$work/face0.png" -geometry "+$((2 * side))+${side}" -composite \
  "$work/face5.png" -geometry "+$((3 * side))+${side}" -composite \
  "$work/face3.png" -geometry "+${side}+$((2 * side))" -composite "$work/cube.png"

convert "$exported/demo_gradient.dds" -alpha off "$work/gradient.png"
over_checkerboard "$exported/demo_bricks.dds" "$work/bricks.png"
over_checkerboard "$exported/demo_alpha_kept.dds" "$work/alpha_kept.png"
over_checkerboard "$exported/demo_alpha_removed.dds" "$work/alpha_removed.png"
oiiotool "$exported/1006.dds" -o "$work/key.png"
# The .tga's fourth byte is the reconstructed third component, not transparency. OpenImageIO
# reads it: ImageMagick 6 ignores the bottom-left origin and shows the map upside down.
oiiotool "$exported/demo_bumps_normal.tga" --ch R,G,B -o "$work/bumps.png"

# One tile per file: the picture centred over two lines of caption.
tile() {
  convert -background "$background" "$1" -gravity center -extent 290x200 \
    \( -size 290x40 -fill white -font DejaVu-Sans -pointsize 12 "caption:$2" \) -append "$work/tile-$3.png"
}
background='#303030'
tile "$work/gradient.png" 'demo_gradient.dds\nBGR8, top-left corner marked' 1
tile "$work/mip.png" 'demo_mip_levels.dds\nDXT1, levels 0 to 7' 2
tile "$work/cube.png" 'demo_cube_faces.dds\nDXT1 cube map, unfolded' 3
tile "$work/bricks.png" 'demo_bricks.dds\nDXT3, transparent mortar' 4
tile "$work/alpha_kept.png" 'demo_alpha_kept.dds\nDXT5, alpha ramp kept' 5
tile "$work/alpha_removed.png" 'demo_alpha_removed.dds\nDXT5, alpha marked removable' 6
tile "$work/key.png" '1006.dds\nRGBA8, no name in the database' 7
tile "$work/bumps.png" 'demo_bumps_normal.tga\nnormal map (-n), lit from the upper right' 8
convert -background "$background" \
  \( "$work"/tile-{1,2,3,4}.png +append \) \( "$work"/tile-{5,6,7,8}.png +append \) -append \
  -bordercolor "$background" -border 10 -depth 8 -strip "$output"
echo "wrote $output"
