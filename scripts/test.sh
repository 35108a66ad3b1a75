#!/usr/bin/env bash
# Installs what the build and the tests need, checks that every include points down the layers,
# builds with warnings as errors, and runs every test: once in a normal build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then a short run of every fuzz target (fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-test-deps.sh build-packages.txt test-packages.txt
bash scripts/check-layers.sh
jobs=$(nproc)
fixtures=$PWD/build/fixtures
cmake -S . -B build -DDKV_TESTS=ON -DDKV_FIXTURE_DIR="$fixtures" -DDKV_BENCH=ON -DDKV_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-asan -DDKV_SANITIZE=ON -DDKV_TESTS=ON -DDKV_FIXTURE_DIR="$fixtures" -DDKV_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build -j "$jobs" --no-tests=error --output-on-failure --timeout 600
ctest --test-dir build-asan -j "$jobs" --no-tests=error --output-on-failure --timeout 900
# A few seconds of coverage-guided fuzzing per target, seeded from the fixtures just made.
DKV_FIXTURE_DIR="$fixtures" bash scripts/fuzz.sh --short 2
