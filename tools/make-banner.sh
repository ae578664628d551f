#!/bin/sh
# Remakes the About panel's title banner, window/pictures/TitleBanner.jpg.
#
#   tools/make-banner.sh [OUTPUT.jpg]
#
# Needs ImageMagick 6 (`convert`, Debian package imagemagick) and the typeface from the Debian package
# fonts-klaudia-berenika. The result is a 421 x 148 baseline JPEG; the program compiles it in, so it
# is only needed again when the banner is to change.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$(cd "$here/.." && pwd)/window/pictures/TitleBanner.jpg}
font=${BANNER_FONT:-/usr/share/fonts/truetype/klaudia-berenika/Berenika-Bold.ttf}
[ -r "$font" ] || { echo "make-banner: font $font not found (apt-get install fonts-klaudia-berenika)" >&2; exit 1; }

W=421 H=148
# The name's letters fill exactly this box; the glow spreads a few pixels beyond it.
textX=69 textY=54 textW=284 textH=32

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The ground: mid blue, a brighter band through the middle, darker towards the right edge, and from
# row 116 a fade into pale grey-lavender, complete at row 140.
convert -size ${W}x${H} xc:black -fx 'exp(-((j-72)/34)^2)' "$tmp/band.png"
# (fx reserves the name t, hence q.)
convert -size ${W}x${H} xc:black -fx 'q=min(max((i-150)/(w-1-150),0),1); q*q*(3-2*q)' "$tmp/right.png"
convert -size ${W}x${H} xc:black -fx 'q=min(max((j-116)/24,0),1); q*q*(3-2*q)' "$tmp/fade.png"
convert -size ${W}x${H} xc:'#1B5499' \
    xc:'#5B94D9' "$tmp/band.png" -composite \
    xc:'#00397E' "$tmp/right.png" -composite \
    xc:'#E0DFE4' "$tmp/fade.png" -composite \
    "$tmp/ground.png"

# The name, drawn large and brought down to its box: white on black, a mask. The letters are spaced
# out just enough to give the box's proportions without stretching them.
size=$(convert -background black -fill white -font "$font" -pointsize 200 label:Corvane -trim info:- | cut -d' ' -f3)
kerning=$(( (${size%x*} * textH - ${size#*x} * textW) / (-6 * textH) ))
[ "$kerning" -ge 0 ] || kerning=0
convert -background black -fill white -font "$font" -pointsize 200 -kerning "$kerning" label:Corvane \
    -trim +repage -filter Lanczos -resize "${textW}x${textH}!" \
    -background black -extent ${W}x${H}-${textX}-${textY} \
    "$tmp/letters.png"
# Its glow: the letters grown by a few pixels and softened.
convert "$tmp/letters.png" -morphology Dilate Disk:2.5 -blur 0x2.5 -level 0,70% "$tmp/glow.png"

convert "$tmp/ground.png" \
    -size ${W}x${H} xc:'#9CCBFF' "$tmp/glow.png" -composite \
    -size ${W}x${H} xc:'#002858' "$tmp/letters.png" -composite \
    -strip -interlace none -sampling-factor 1x1 -quality 92 "jpeg:$out"

echo "make-banner: wrote $out"
