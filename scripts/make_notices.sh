#!/usr/bin/env bash
# Writes THIRD-PARTY-NOTICES: the notices of what the programs embed, copied from the installed Debian
# packages' copyright files. Run it again whenever engine/model/*.inc is rebuilt or hunspell-ru changes.
# Needs: hunspell-ru and every package scripts/model_sources.sh names.
# Usage: scripts/make_notices.sh [OUTPUT]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$repo/THIRD-PARTY-NOTICES}
doc=/usr/share/doc

version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || { echo "$1 is not installed" >&2; exit 1; }; }
copyright() {
  [ -f "$doc/$1/copyright" ] || { echo "$doc/$1/copyright is missing (install $1)" >&2; exit 1; }
  echo "$doc/$1/copyright"
}

# The Russian stanza of the dictionaries' copyright file (up to the next "Files:" paragraph).
hunspell_stanza() {
  awk '/^Files: dictionaries\/ru_RU\/\*$/ { on = 1 } on && /^Files:/ && !/ru_RU\/\*$/ { exit } on' "$1"
}

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
{
  echo "Third-party notices of Skarven II (veltrix, veltrix-cli)"
  echo "========================================================="
  echo
  echo "Skarven II itself is under the MIT licence (LICENSE, or copyright beside this file)."
  echo "The programs embed data derived from the works below; their notices follow."
  echo
  echo
  echo "1. The Russian word forms"
  echo "-------------------------"
  echo
  echo "The word forms compiled into the programs are a modified version of the Russian hunspell"
  echo "dictionary: ru_RU.dic and ru_RU.aff are expanded at build time into every word form and stored"
  echo "as an automaton. Source: the Debian package hunspell-ru $(version hunspell-ru)."
  echo "Its notice, from $doc/hunspell-ru/copyright:"
  echo
  echo "Package: hunspell-ru"
  hunspell_stanza "$(copyright hunspell-ru)"
  echo
  echo
  echo "2. The letter-pair model and the word frequencies"
  echo "-------------------------------------------------"
  echo
  echo "The letter-pair counts and the word frequency list compiled into the programs (engine/model)"
  echo "were counted from Russian documents of the Debian packages below. Their copyright files follow,"
  echo "one per distinct file (packages of one source share theirs). The letter pairs of the hunspell-ru"
  echo "dictionary's word list are counted too; its notice is the one in section 1."
  # Packages whose copyright files are the same are listed together.
  declare -A files_of=()
  order=()
  while read -r pkg; do
    [ -n "$pkg" ] || continue
    [ "$pkg" != hunspell-ru ] || continue  # its notice is section 1
    file=$(copyright "$pkg")
    sum=$(sha256sum "$file" | cut -d' ' -f1)
    [ -n "${files_of[$sum]:-}" ] || order+=("$sum:$file")
    files_of[$sum]+="${files_of[$sum]:+ }$pkg"
  done < <("$repo/scripts/model_sources.sh" "$repo")
  for entry in "${order[@]}"; do
    sum=${entry%%:*}
    file=${entry#*:}
    echo
    echo "----------------------------------------------------------------------"
    for pkg in ${files_of[$sum]}; do echo "Package: $pkg $(version "$pkg")"; done
    echo "----------------------------------------------------------------------"
    cat "$file"
  done
  echo
  echo
  echo "3. Libraries the programs use"
  echo "-----------------------------"
  echo
  echo "The programs use the C++ runtime of GCC (libstdc++ and libgcc, Debian package libstdc++6"
  echo "$(version libstdc++6)) and SQLite (Debian package libsqlite3-0 $(version libsqlite3-0)) as"
  echo "shared libraries, except that veltrix-cli carries the C++ runtime inside the program (the"
  echo "option VELTRIX_CLI_STATIC_RUNTIME, on by default), and SQLite too when built with the option"
  echo "VELTRIX_CLI_STATIC_SQLITE (off by default). The GCC runtime is under the GNU General"
  echo "Public License version 3 with the GCC Runtime Library Exception, which allows this for"
  echo "programs compiled with GCC; SQLite is in the public domain. Their copyright files are"
  echo "$(copyright libstdc++6) and $(copyright libsqlite3-0)."
} >"$tmp"
mv "$tmp" "$out"
trap - EXIT
echo "wrote $out"
