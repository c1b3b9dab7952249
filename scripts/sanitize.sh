#!/usr/bin/env bash
# Builds the pixel-storage, colour-management and document-object tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs them. Any sanitizer report fails the run.
#   BUILD_DIR=<dir>  build folder (default build-asan)
#   JOBS=<n>         parallel build jobs (default: all processors)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build-asan}"
JOBS="${JOBS:-$(nproc)}"
GEN=()
if command -v ninja >/dev/null; then GEN=(-G Ninja); fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DNEMRO_ASAN=ON -DNEMRO_BUILD_BENCH=OFF
fi
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target test_datastorage test_cmm test_document_layers

export QT_QPA_PLATFORM=offscreen
# allocator_may_return_null: the out-of-memory test asks for 64 TiB and expects std::bad_alloc.
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
"$BUILD_DIR/tests/datastorage/test_datastorage" --gtest_brief=1
"$BUILD_DIR/tests/cmm/test_cmm" --gtest_brief=1
"$BUILD_DIR/tests/document/layers/test_document_layers" --gtest_brief=1
