#!/usr/bin/env bash
# Builds the programs and runs them on the bundled garbled sample.
# With a display: the desktop program on the sample. Without one (or without the desktop program):
# the command line detects and repairs it, writing the repair in the terminal's encoding.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build run
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target veltrix-cli
sample=res/samples/koi8r-read-as-cp1251.txt
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The desktop program is built only where Qt was found; the command line serves otherwise.
  if cmake --build "$build" -j "$(nproc)" --target veltrix && [ -x "$build/mainwnd/veltrix" ]; then
    exec "$build/mainwnd/veltrix" "$@" "$sample"
  fi
  echo "(the desktop program could not be built here; showing the command line instead)"
fi

# The terminal's encoding where it is one the command line writes, else UTF-8.
charmap=$(locale charmap 2>/dev/null || true)
case ${charmap^^} in
  KOI8-R) to=koi8-r ;;
  CP1251 | WINDOWS-1251) to=windows-1251 ;;
  CP866 | IBM866) to=ibm866 ;;
  ISO-8859-5) to=iso-8859-5 ;;
  *) to=utf-8 ;;
esac
echo "== veltrix-cli detect $sample"
"$build/cli/veltrix-cli" detect "$sample"
echo
echo "== veltrix-cli recode --auto --to $to $sample"
"$build/cli/veltrix-cli" recode --auto --to "$to" "$sample"
