#!/usr/bin/env bash
# Rebuilds engine/model/*.inc (letter-pair models, word frequencies) from Debian's Russian documentation.
# The files listed here are the model's; the accuracy benchmark reads only the others
# (bench/accuracy_corpus.cpp): debian-faq-ru and the odd-numbered Russian manual pages.
# Needs: maint-guide-ru developers-reference-ru aptitude-doc-ru manpages-ru hunspell-ru python3 g++.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files=(/usr/share/doc/maint-guide-ru/maint-guide.ru.txt.gz
       /usr/share/developers-reference/ru/developers-reference.txt.gz)
files+=(/usr/share/doc/aptitude/html/ru/*.html)
# The dictionary's words, names among them (running text has few).
files+=(/usr/share/hunspell/ru_RU.dic)
# Russian manual pages in path order, links left out (they name pages of other packages, or the same
# page twice): the even-numbered ones (0, 2, 4, ...) belong to the model.
mapfile -t pages < <(find /usr/share/man/ru -path '/usr/share/man/ru/man*/*.gz' -type f | LC_ALL=C sort)
for i in "${!pages[@]}"; do
  if (( i % 2 == 0 )); then files+=("${pages[$i]}"); fi
done

args=()
n=0
for f in "${files[@]}"; do
  [ -f "$f" ] || { echo "missing $f" >&2; exit 1; }
  out="$work/$n.txt"
  python3 "$repo/tools/russian_text.py" "$f" "$out"
  pkg=$(dpkg -S "$f" 2>/dev/null | cut -d: -f1 | head -1 || true)
  ver=$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null || echo "?")
  args+=("$pkg $ver $f=$out")
  n=$((n + 1))
done

g++ -std=c++20 -O2 -I"$repo" "$repo/tools/make_ngram_model.cpp" "$repo/engine/accurate/symbols.cpp" -o "$work/make_ngram_model"
"$work/make_ngram_model" "$repo/engine/model" "${args[@]}"
