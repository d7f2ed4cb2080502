#!/usr/bin/env bash
# Long fuzzing runs: every libFuzzer target (or those named) for SECONDS each, JOBS processes at once
# in all, the grown corpora and any failing inputs kept in OUT. Prints each target's executions.
# Usage: bench/fuzz.sh SECONDS [JOBS] [OUT] [TARGET...]
#   e.g. bench/fuzz.sh 1800 6 /tmp/veltrix-fuzz     (half an hour per target, six at once)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
seconds=$1
jobs=${2:-$(nproc)}
out=${3:-$repo/build-fuzz/runs}
shift $(( $# < 3 ? $# : 3 ))
"$repo/scripts/deps.sh" test
exec "$repo/fuzz/fuzz.sh" --seconds "$seconds" --jobs "$jobs" --keep "$out" --build "${FUZZ_BUILD_DIR:-$repo/build-fuzz}" "$@"
