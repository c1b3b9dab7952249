#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# A tree that scripts/run.sh configured has no tests and benchmarks yet: they are turned on.
B="${BUILD_DIR:-build}"
if grep -qsE '^NEMRO_BUILD_(TESTS|BENCH):BOOL=OFF' "$B/CMakeCache.txt"; then
  bash scripts/build.sh -DNEMRO_BUILD_TESTS=ON -DNEMRO_BUILD_BENCH=ON
else
  bash scripts/build.sh
fi
source scripts/test-jobs.sh
cd "${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --parallel "$TEST_JOBS" --timeout 600
