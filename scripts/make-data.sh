#!/usr/bin/env bash
# Regenerates the demo's pictures and bitmap fonts in data/ with the project's own tools.
# Usage: scripts/make-data.sh [build dir]   (default: build/tools)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/tools}
fonts=/usr/share/fonts/truetype/liberation2
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELDMOOR_TESTS=OFF -DVELDMOOR_BENCH=OFF >/dev/null
cmake --build "$build" --target font_baker picture_tool -j "$(nproc)"
"$build/tools/picture_tool" "$top/data"
# Baked at 26 pixels (line height 30): sharp at line height 14 on an 800 x 600 window and
# still crisp when the window is twice that size.
"$build/tools/font_baker" "$fonts/LiberationSans-Bold.ttf" 26 "$top/data" Font02
"$build/tools/font_baker" "$fonts/LiberationMono-Bold.ttf" 26 "$top/data" Font03
