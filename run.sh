#!/usr/bin/env bash
# Builds the programs and runs them on the bundled garbled sample.
# With a display: the desktop program on the sample. Without one: the command line detects and repairs it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build run
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target veltrix-cli $( [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && echo veltrix )
sample=res/samples/koi8r-read-as-cp1251.txt
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/mainwnd/veltrix" ]; then
  exec "$build/mainwnd/veltrix" "$@" "$sample"
fi
echo "== veltrix-cli detect $sample"
"$build/cli/veltrix-cli" detect "$sample"
echo
echo "== veltrix-cli recode --auto $sample   (the repaired bytes are Windows-1251; shown in the terminal's encoding)"
"$build/cli/veltrix-cli" recode --auto "$sample" | iconv -f WINDOWS-1251 -t "$(locale charmap 2>/dev/null || echo UTF-8)"
