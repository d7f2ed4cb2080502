#!/usr/bin/env bash
# Extracts the command line's messages into a gettext template: every text marked _(), N_() or given
# to Tr() in cli/.
# Usage: make_pot.sh SOURCE_TREE OUTPUT.pot [VERSION]
set -euo pipefail
src=$1 out=$2 version=${3:-}
cd "$src"
xgettext --from-code=UTF-8 --language=C++ --keyword --keyword=_ --keyword=N_ --keyword=Tr:1 \
         --flag=_:1:no-c-format --flag=N_:1:no-c-format --flag=Tr:1:no-c-format \
         --add-comments=TRANSLATORS: --add-location=file --no-wrap --package-name=veltrix-cli \
         ${version:+--package-version="$version"} --copyright-holder="Tarnwick Labs" \
         --msgid-bugs-address="https://skarven.tarnwick-labs.example/" \
         -o "$out" cli/*.cpp cli/*.h
