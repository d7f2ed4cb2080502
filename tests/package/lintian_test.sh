#!/usr/bin/env bash
# The Debian packages as lintian sees them (-i -E --pedantic): not one tag, but those the packages
# override with their reason (/usr/share/lintian/overrides).
# Usage: lintian_test.sh BUILD_DIR    (exit 77: no lintian or cpack)
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in lintian cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (Debian: lintian cmake dpkg-dev): skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-lintian-XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
debs=("$work"/out/*.deb)
[ -f "${debs[0]}" ] || { cat "$work/cpack.log"; echo "no package made"; exit 1; }
# lintian's own exit status counts only errors; every tag of any level is counted here.
lintian -i -E --pedantic --show-overrides "${debs[@]}" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
tags=$(grep -E '^[EWIPX]: ' "$work/lintian.log" || true)
overridden=$(grep -cE '^O: ' "$work/lintian.log" || true)
if [ -n "$tags" ]; then
  echo "FAILED: lintian tags on ${#debs[@]} packages:"
  echo "$tags"
  exit 1
fi
echo "lintian: ${#debs[@]} packages clean ($overridden tags overridden with a reason)"
