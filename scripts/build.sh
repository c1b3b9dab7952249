#!/usr/bin/env bash
# Configures and builds into build/ (optimised; with tests and benchmarks unless the tree was
# configured without them). JOBS=<n>: parallel compile jobs (default: all processors).
# TARGETS="a b": builds only those targets.
#
#   bash scripts/build.sh [CMAKE OPTIONS...]
#
# The options are given to the first configure; in a tree configured before they are set on it
# again (a re-configure: options not named keep their values).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
GEN=()
if command -v ninja >/dev/null; then GEN=(-G Ninja); fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$BUILD_DIR" "$@"
fi
TARGET_ARGS=()
if [ -n "${TARGETS:-}" ]; then
  read -r -a names <<<"$TARGETS"
  TARGET_ARGS=(--target "${names[@]}")
fi
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" "${TARGET_ARGS[@]}"
