#!/usr/bin/env bash
# Builds the libFuzzer targets in a build folder of their own (the engine and the targets only) and
# runs each over a copy of its seed corpus for a while, several at once.
# Usage: fuzz/fuzz.sh [--seconds S] [--jobs J] [--build DIR] [--keep DIR] [TARGET...]
#   --seconds  how long each target runs (default 5)
#   --jobs     how many fuzzing processes at once, in all (default: the number of targets, at most nproc)
#   --build    the build folder (default build-fuzz)
#   --keep     keep the grown corpora and any crash inputs there (default: a temporary folder)
# Exits 1 when a target finds a failing input; the input is left beside the run's log.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=5 jobs=0 build="$repo/build-fuzz" keep=""
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

cxx=${FUZZ_CXX:-clang++}
command -v "$cxx" >/dev/null || { echo "fuzz.sh: $cxx not found (Debian: clang libclang-rt-dev)" >&2; exit 2; }
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" -DVELTRIX_FUZZ=ON \
      -DBUILD_TESTING=OFF -DVELTRIX_BUILD_GUI=OFF -DVELTRIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target fuzz_targets >"$build/fuzz-build.log" 2>&1 || {
  tail -40 "$build/fuzz-build.log"; echo "fuzz.sh: the fuzz targets did not build" >&2; exit 1; }
[ ${#targets[@]} -gt 0 ] || read -r -a targets <"$build/fuzz/targets.txt"
[ "$jobs" -gt 0 ] || jobs=$(( ${#targets[@]} < $(nproc) ? ${#targets[@]} : $(nproc) ))

if [ -n "$keep" ]; then work=$keep; mkdir -p "$work"; else work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-fuzz-XXXXXX"); trap 'rm -rf "$work"' EXIT; fi

# Each target's maximum input length: the detection reads a sample; a kilobyte of document crosses
# every block edge the recoding has; the others take longer texts.
max_len() { case "$1" in detection|recode_document) echo 1024 ;; *) echo 4096 ;; esac; }

run_one() {
  local name=$1 dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/crashes"
  local seeds="$repo/fuzz/corpus/$name"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=30 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/crashes/" "$dir/corpus" "$seeds" \
    >"$dir/log" 2>&1
}

echo "Fuzzing ${targets[*]} for ${seconds} s each, $jobs at once"
pids=() names=()
status=0
for name in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$name" ] || { echo "fuzz.sh: no target $name" >&2; status=2; continue; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$name" &
  pids+=($!) names+=("$name")
done
passed=0 failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  rc=0; wait "${pids[$i]}" || rc=$?
  log="$work/$name/log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$rc" -eq 0 ]; then
    passed=$((passed + 1))
    printf '  %-18s %12s runs, no failure\n' "$name" "${runs:-?}"
  else
    failed=$((failed + 1))
    printf '  %-18s FAILED (exit %s) after %s runs; log and input in %s\n' "$name" "$rc" "${runs:-?}" "$work/$name"
    grep -m1 -E 'ERROR: |fuzz check failed|runtime error' "$log" | sed 's/^/    /' || true
    trap - EXIT  # the crash input is worth keeping
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && exit $status || exit 1
