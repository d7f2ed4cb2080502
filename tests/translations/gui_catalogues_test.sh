#!/usr/bin/env bash
# Every text the windows give to tr() (or mark with QT_TRANSLATE_NOOP) is translated in every
# catalogue res/translations/veltrix_LANG.ts, and each catalogue is in step with the sources: lupdate
# run over them now leaves it as it is.
# Usage: gui_catalogues_test.sh SOURCE_DIR LUPDATE
set -euo pipefail
src=$1 lupdate=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-ts-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
shopt -s nullglob
catalogues=("$src"/res/translations/veltrix_*.ts)
[ ${#catalogues[@]} -gt 0 ] || { echo "FAILED: no catalogue"; exit 1; }
for ts in "${catalogues[@]}"; do
  name=$(basename "$ts")
  cp "$ts" "$work/$name"
  bash "$src/res/translations/update_ts.sh" "$src" "$lupdate" "$work/$name"
  messages=$(grep -c '<message' "$work/$name" || true)
  [ "$messages" -gt 150 ] || { echo "FAILED: $name holds only $messages texts"; failed=1; }
  if grep -q 'type="unfinished"' "$work/$name"; then
    echo "FAILED: $name leaves texts untranslated:"
    grep -B2 'type="unfinished"' "$work/$name" | grep '<source>' | sed 's/^ */  /'
    failed=1
  fi
  if ! diff -u "$ts" "$work/$name" >"$work/diff"; then
    echo "FAILED: $name is not in step with the sources (run res/translations/update_ts.sh):"
    head -40 "$work/diff"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "catalogues: ${#catalogues[@]} complete"
exit "$failed"
