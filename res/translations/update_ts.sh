#!/usr/bin/env bash
# Brings the desktop program's catalogues (veltrix_LANG.ts) up to date with the windows' sources:
# new texts come in untranslated, texts gone from the code are dropped.
# Usage: update_ts.sh SOURCE_TREE [LUPDATE] [TS_FILE...]   (default: every res/translations/veltrix_*.ts;
# a file that does not exist yet is made, with every text untranslated)
set -euo pipefail
src=$1 lupdate=${2:-lupdate}
shift $(( $# >= 2 ? 2 : 1 ))
cd "$src"
[ $# -gt 0 ] || set -- res/translations/veltrix_*.ts
for ts in "$@"; do
  # A new catalogue takes its language from its name (veltrix_de.ts: de).
  language=()
  [ -e "$ts" ] || { name=$(basename "$ts" .ts); language=(-target-language "${name#veltrix_}"); }
  "$lupdate" -silent -locations none -no-obsolete -source-language en "${language[@]}" \
             -I . -extensions cpp,h mainwnd output settings/dialogs about update controls ui -ts "$ts"
done
