#!/usr/bin/env bash
# Prints the Debian packages whose documents the compiled-in models were counted from, one a line,
# as the generated headers of engine/model/*.inc name them ("//   PACKAGE VERSION PATH: ...").
# Usage: scripts/model_sources.sh [REPO]
set -euo pipefail
repo=${1:-$(cd "$(dirname "$0")/.." && pwd)}
for f in "$repo"/engine/model/*.inc; do
  awk '!/^\/\// { exit } /^\/\/   [a-z0-9][a-z0-9.+-]* [^ ]+ \// { print $2 }' "$f"
done | LC_ALL=C sort -u
