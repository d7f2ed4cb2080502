#!/usr/bin/env bash
# Every text the command line marks for translation is translated in every catalogue of
# res/translations/cli (none untranslated, none fuzzy), and the committed template lists them all.
# Usage: cli_catalogues_test.sh SOURCE_DIR ; exit 77 (skipped) without gettext's tools.
set -euo pipefail
src=$1
for tool in xgettext msgcmp msgfmt; do command -v $tool >/dev/null || { echo "no $tool: skipped"; exit 77; }; done
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-po-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
bash "$src/res/translations/cli/make_pot.sh" "$src" "$work/fresh.pot"
[ "$(grep -c '^msgid ' "$work/fresh.pot")" -gt 50 ] || { echo "FAILED: the template holds too few texts"; failed=1; }
msgcmp --use-untranslated "$src/res/translations/cli/veltrix-cli.pot" "$work/fresh.pot" ||
  { echo "FAILED: veltrix-cli.pot is behind the sources (build the target veltrix_cli_update_catalogues)"; failed=1; }
shopt -s nullglob
pos=("$src"/res/translations/cli/*.po)
[ ${#pos[@]} -gt 0 ] || { echo "FAILED: no catalogue"; exit 1; }
for po in "${pos[@]}"; do
  # msgcmp counts an untranslated or fuzzy entry as missing.
  msgcmp "$po" "$work/fresh.pot" || { echo "FAILED: $(basename "$po") lacks translations"; failed=1; }
  msgfmt --check -o /dev/null "$po" || { echo "FAILED: $(basename "$po") does not compile"; failed=1; }
done
[ "$failed" -eq 0 ] && echo "catalogues: ${#pos[@]} complete"
exit "$failed"
