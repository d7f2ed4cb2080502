#!/usr/bin/env bash
# Compares the runs of two builds, as world_no_harm_bench and world_repair_bench write them (--runs FILE,
# the same arguments and seed): how many runs a change fixed and how many it broke, and which.
# A run is bad when its outcome is CHANGED (a correct text changed) or MISSED (a repair missed, not even
# every letter back); "letters" (every letter back, a sign not) counts as bad for --exact.
# Usage: bench/compare_runs.sh [--exact] [--list N] BEFORE AFTER
set -euo pipefail
exact=0 list=20
while [ $# -gt 2 ]; do
  case "$1" in
    --exact) exact=1; shift ;;
    --list) list=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { echo "usage: $0 [--exact] [--list N] BEFORE AFTER" >&2; exit 2; }
before=$1 after=$2
if [ "$(wc -l <"$before")" != "$(wc -l <"$after")" ]; then
  echo "$before and $after hold different numbers of runs: not the same arguments and seed?" >&2
  exit 1
fi
# Outcome is the field before the chain: field 4 of the no-harm runs, 5 of the repair runs.
paste -d '\n' "$before" "$after" | awk -F '\t' -v exact="$exact" -v list="$list" '
  function outcome(line,   n, f) { n = split(line, f, "\t"); return n >= 7 ? f[5] : f[4] }
  function bad(o) { return o == "CHANGED" || o == "MISSED" || (exact && o == "letters") }
  function key(line,   n, f, k, i) {  # the run without its outcome and chain
    n = split(line, f, "\t"); k = ""
    for (i = 1; i <= n; ++i) if (i != n - 2 && i != n - 1) k = k (k == "" ? "" : " | ") f[i]
    return k
  }
  NR % 2 == 1 { prev = $0; next }
  {
    if (key(prev) != key($0)) {
      print "run " NR / 2 " is another text in each file: not the same arguments and seed?" > "/dev/stderr"
      failed = 1
      exit 1
    }
    ++runs
    b = bad(outcome(prev)); a = bad(outcome($0))
    if (b && !a) fixed[++nf] = key($0) " : " outcome(prev) " -> " outcome($0)
    if (!b && a) broken[++nb] = key($0) " : " outcome(prev) " -> " outcome($0)
    badBefore += b; badAfter += a
  }
  END {
    if (failed) exit 1
    printf "%d runs: bad before %d, after %d; fixed %d, broken %d\n", runs, badBefore, badAfter, nf, nb
    for (i = 1; i <= nb && i <= list; ++i) print "  broken: " broken[i]
    for (i = 1; i <= nf && i <= list; ++i) print "  fixed:  " fixed[i]
  }'
