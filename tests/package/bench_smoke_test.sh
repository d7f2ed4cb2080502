#!/usr/bin/env bash
# The world benchmarks run through on a few texts: each exits 0, prints its tables, and writes one
# line per run it counted (--runs), the same texts at the same seed; bench/compare_runs.sh reads them.
# Usage: bench_smoke_test.sh NO_HARM_BENCH REPAIR_BENCH   (exit 77: no texts installed to run on)
set -euo pipefail
no_harm=$1 repair=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-bench-smoke-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# The number after "NAME: " in a header line ("No harm: 120 texts, 700 runs").
runs_of() { sed -n 's/.* \([0-9][0-9]*\) runs .*/\1/p' "$1" | head -n 1; }

"$no_harm" --size 1 --pages 1 --lang ru,el,ja --summary --runs "$work/nh.tsv" >"$work/nh.out" 2>&1 ||
  { fail "no-harm benchmark exited $?"; cat "$work/nh.out"; }
if grep -q '^No harm: 0 texts' "$work/nh.out"; then
  echo "no texts of Russian, Greek or Japanese installed (scripts/deps.sh bench): skipped"; exit 77
fi
# (Greek and Japanese may have no texts where few packages are installed; Russian always has some.)
for row in '^script ' '^Cyrillic ' '^all ' '^given as '; do
  grep -q "$row" "$work/nh.out" || fail "no-harm table lacks a row matching '$row'"
done
[ "$(runs_of "$work/nh.out")" = "$(wc -l <"$work/nh.tsv")" ] ||
  fail "no-harm: $(runs_of "$work/nh.out") runs counted, $(wc -l <"$work/nh.tsv") written"
"$no_harm" --size 1 --pages 1 --lang ru,el,ja --summary --runs "$work/nh2.tsv" >/dev/null 2>&1
cmp -s "$work/nh.tsv" "$work/nh2.tsv" || fail "no-harm: two runs at one seed differ"
# The comparison of two builds' runs: the same runs are neither fixed nor broken.
compare=$(bash "$(dirname "$0")/../../bench/compare_runs.sh" "$work/nh.tsv" "$work/nh2.tsv") ||
  fail "compare_runs.sh exited $?"
grep -q 'fixed 0, broken 0$' <<<"$compare" || fail "compare_runs.sh on the same runs: $compare"
# ... and a run whose outcome turned is one or the other.
awk -F '\t' -v OFS='\t' 'NR == 1 { $4 = ($4 == "CHANGED" ? "correct" : "CHANGED") } { print }' "$work/nh.tsv" >"$work/nh3.tsv"
compare=$(bash "$(dirname "$0")/../../bench/compare_runs.sh" "$work/nh.tsv" "$work/nh3.tsv") || true
grep -Eq 'fixed 1, broken 0$|fixed 0, broken 1$' <<<"$compare" || fail "compare_runs.sh on one turned run: $compare"

"$repair" --size 1 --form KOI8-R --summary --runs "$work/rep.tsv" >"$work/rep.out" 2>&1 ||
  { fail "repair benchmark exited $?"; cat "$work/rep.out"; }
for row in '^family, steps ' '^UTF-8 mojibake, 1 step ' '^the shares aimed at' '^kind of text'; do
  grep -q "$row" "$work/rep.out" || fail "repair table lacks a row matching '$row'"
done
[ "$(runs_of "$work/rep.out")" = "$(wc -l <"$work/rep.tsv")" ] ||
  fail "repair: $(runs_of "$work/rep.out") runs counted, $(wc -l <"$work/rep.tsv") written"
# Every run of the form asked for, and no other.
if cut -f1 "$work/rep.tsv" | grep -v 'KOI8-R' | grep -q .; then fail "repair: --form KOI8-R ran other forms"; fi

[ "$failed" = 0 ] && echo "world benchmarks: $(runs_of "$work/nh.out") and $(runs_of "$work/rep.out") runs"
exit "$failed"
