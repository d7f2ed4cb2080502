#!/usr/bin/env bash
# The licence and the third-party notices: MIT under the maker's name, the hunspell-ru notice, and a
# section for every package the compiled-in models were counted from (scripts/model_sources.sh).
# Usage: notices_test.sh SOURCE_DIR
set -euo pipefail
src=$1
notices=$src/THIRD-PARTY-NOTICES
passed=0 failed=0
check() { local name=$1; shift; if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi; }

check "LICENSE is MIT" grep -qx "MIT License" "$src/LICENSE"
check "LICENSE names the maker" grep -qx "Copyright (c) Tarnwick Labs" "$src/LICENSE"
check "the hunspell-ru notice" grep -qx "Package: hunspell-ru" "$notices"
check "the Russian dictionary's own terms" grep -qF "Files: dictionaries/ru_RU/*" "$notices"
check "the dictionary's author" grep -qF "Alexander I. Lebedev" "$notices"
check "the binary-distribution clause" grep -qF "Redistributions in binary form must reproduce" "$notices"
has_section() { grep -qxF "Package: $1" "$notices" || grep -qF "Package: $1 " "$notices"; }
mapfile -t packages < <(bash "$src/scripts/model_sources.sh" "$src")
check "the models name their sources" [ ${#packages[@]} -gt 0 ]
for p in "${packages[@]}"; do
  check "a notice for $p (run scripts/make_notices.sh)" has_section "$p"
done
echo "notices: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
