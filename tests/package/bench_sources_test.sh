#!/usr/bin/env bash
# Benchmarks and models are kept apart by source: no file a benchmark reads its texts from (BENCH
# --sources prints them) is one the compiled-in models were counted from (the "//   PACKAGE VERSION
# PATH:" lines at the head of engine/model/*.inc). Paths are compared after resolving links.
# Usage: bench_sources_test.sh SOURCE_DIR BENCH...   (exit 77: the benchmarks found no file to read)
set -euo pipefail
src=$1; shift
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-bench-sources-XXXXXX")
trap 'rm -rf "$work"' EXIT

resolved() { while IFS= read -r f; do realpath -m -- "$f"; done | LC_ALL=C sort -u; }

for f in "$src"/engine/model/*.inc; do
  awk '!/^\/\// { exit } /^\/\/   [a-z0-9][a-z0-9.+-]* [^ ]+ \// { sub(/:$/, "", $4); print $4 }' "$f"
done | resolved >"$work/model"
[ -s "$work/model" ] || { echo "FAILED: no model sources named in $src/engine/model/*.inc"; exit 1; }

# The comparison itself finds a shared file.
{ head -n 1 "$work/model"; echo /nonexistent/other; } | resolved >"$work/probe"
if [ -z "$(LC_ALL=C comm -12 "$work/model" "$work/probe")" ]; then
  echo "FAILED: the comparison does not see a model source in a list"; exit 1
fi

failed=0 total=0
for bench in "$@"; do
  name=$(basename "$bench")
  if ! "$bench" --sources >"$work/raw" 2>"$work/err"; then
    echo "FAILED: $name --sources"; sed 's/^/  | /' "$work/err"; failed=1; continue
  fi
  resolved <"$work/raw" >"$work/$name"
  n=$(wc -l <"$work/$name")
  total=$((total + n))
  shared=$(LC_ALL=C comm -12 "$work/model" "$work/$name")
  if [ -n "$shared" ]; then
    echo "FAILED: $name reads files the models were counted from:"; sed 's/^/  | /' <<<"$shared"; failed=1
  else
    echo "$name: $n files, none of the $(wc -l <"$work/model") model sources"
  fi
done
[ "$failed" = 0 ] || exit 1
[ "$total" -gt 0 ] || { echo "no benchmark found a file to read (scripts/deps.sh test bench): skipped"; exit 77; }
