#!/usr/bin/env bash
# Builds everything once and runs every test in parallel, after a few seconds of each fuzz target
# (when clang is there). Exits non-zero on any failure.
# BUILD_DIR chooses the build folder (default build; the fuzz targets go to BUILD_DIR-fuzz);
# VELTRIX_FUZZ_SECONDS how long each fuzz target runs (default 3, 0 skips them);
# JOBS how many compilers and tests at once (default: every core); VELTRIX_NO_APT=1 installs nothing.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build run test examples
build=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVELTRIX_BUILD_BENCH=ON -DVELTRIX_PYTHON=ON >/dev/null
cmake --build "$build" -j "$jobs"

fuzz_seconds=${VELTRIX_FUZZ_SECONDS:-3}
if [ "$fuzz_seconds" -gt 0 ]; then
  if command -v clang++ >/dev/null; then
    fuzz/fuzz.sh --seconds "$fuzz_seconds" --jobs "$jobs" --build "$build-fuzz"
  else
    echo "clang++ is not installed: the fuzz targets are not run (Debian: clang libclang-rt-dev)"
  fi
fi

# A test that fails is run once more: the window tests wait on a real window manager under Xvfb,
# which on a loaded machine now and then frames a window late; a fault fails both runs.
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2

# Detections at once on many threads, under ThreadSanitizer: the engine and that test alone, in a
# build of their own; any report fails the run.
tsan="$build-tsan"
cmake -S . -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVELTRIX_TSAN=ON -DVELTRIX_BUILD_GUI=OFF \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$tsan" -j "$jobs" --target detector_concurrency_tests
TSAN_OPTIONS="halt_on_error=1" VELTRIX_CONCURRENCY_ROUNDS=20 "$tsan/tests/accurate/detector_concurrency_tests"
# The batch's workers, threads of one process, under ThreadSanitizer too: the command line's batch tests
# (a report in the program fails its test).
cmake --build "$tsan" -j "$jobs" --target veltrix-cli cli_tests
TSAN_OPTIONS="halt_on_error=1" "$tsan/tests/cli/cli_tests" --gtest_filter='CliBatch*:CliInPlace*'
