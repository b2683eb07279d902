#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: a plain build, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

bash scripts/configure.sh test build
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# How many tests a build has: ctest's "Total Tests: N".
test_count() { ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p'; }
plain_tests=$(test_count build)

# The player in a web page: the WebAssembly build and its test in headless Chromium (about
# 1.5 minutes with the packages' installation).
bash scripts/install-web-deps.sh
bash scripts/web.sh test

# The player on Windows: cross-built with mingw-w64, packed, and checked under Wine against the
# Linux player: about 2 minutes (the libraries for Windows are built once per machine, 4 more).
bash scripts/install-windows-deps.sh
QX_JOBS="$jobs" bash scripts/windows.sh test
bash scripts/windows-package.sh build-windows

bash scripts/configure.sh asan build-asan
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"
sanitized_tests=$(test_count build-asan)

bash scripts/configure.sh fuzz build-fuzz
cmake --build build-fuzz -j "$jobs"
# About four minutes in all: each target starts from its seeds in fuzz/corpus/ (when it has some)
# and works in a scratch copy, so the tree's corpus stays as it is. docs/fuzzing.md tells how to run
# them longer.
fuzzed=0
for f in build-fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  fuzzed=$((fuzzed + 1))
  name=$(basename "$f")
  corpus=$(mktemp -d)
  seeds=fuzz/corpus/${name#fuzz_}
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "fuzzing $name for 15 s"
  log=$(mktemp)
  if ! "$f" -max_total_time=15 -rss_limit_mb=2048 -artifact_prefix="$corpus/" "$corpus" >"$log" 2>&1; then
    # A finding: show its report and the input that makes it, then fail.
    tail -n 60 "$log"
    for crash in "$corpus"/crash-* "$corpus"/timeout-* "$corpus"/oom-* "$corpus"/leak-*; do
      [ -f "$crash" ] && echo "input (base64): $(base64 -w0 "$crash")"
    done
    rm -rf "$corpus" "$log"
    exit 1
  fi
  tail -n 1 "$log"
  rm -rf "$corpus" "$log"
done

echo "all passed: $plain_tests tests, $sanitized_tests tests under AddressSanitizer and UndefinedBehaviorSanitizer," \
  "the web page in Chromium, the Windows build under Wine, and $fuzzed fuzz targets for 15 s each without a finding"
