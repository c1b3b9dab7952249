#!/usr/bin/env bash
# Builds build-asan/ (clang, ASan and UBSan, the libFuzzer targets; shared with the sanitizer run,
# see scripts/sanitizer-build.sh) and runs each fuzz target for a bounded time on a copy of its
# seed corpus (fuzz/corpus/<target>/). A crash, a leak, an input slower than FUZZ_TIMEOUT seconds
# or a sanitizer report fails the run; the input that did it is kept as
# build-asan/artifacts/<target>-crash-... (replay: build-asan/fuzz/<target> FILE).
# Environment:
#   FUZZ_SECONDS=<n>   processor time per target (default 60)
#   FUZZ_TIMEOUT=<n>   longest processor time for one input (default 10)
#   FUZZ_TARGETS="..." the targets to run (default all)
#   JOBS=<n>           parallel build jobs, and the processors the targets share (default: all)
#   FUZZ_SEEDS=1       rewrite fuzz/corpus/ from the seed generator instead of fuzzing
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
JOBS="${JOBS:-$(nproc)}"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"
TIMEOUT="${FUZZ_TIMEOUT:-10}"
TARGETS="${FUZZ_TARGETS:-fuzz_icc_profile fuzz_rpc_message fuzz_host_request fuzz_settings fuzz_swatches fuzz_tiff_directories fuzz_jpeg_reader fuzz_row_codecs fuzz_tiff_reader}"
GEN=()
if command -v ninja >/dev/null; then GEN=(-G Ninja); fi
export QT_QPA_PLATFORM=offscreen
source scripts/sanitizer-build.sh
BUILD_DIR="$SAN_BUILD_DIR"

# Everything, tests included: an up-to-date build after scripts/sanitize.sh costs nothing here.
sanitizer_build

if [ "${FUZZ_SEEDS:-0}" = 1 ]; then
  ASAN_OPTIONS=detect_leaks=0 "$BUILD_DIR/fuzz/fuzz_make_seeds" fuzz/corpus
  exit 0
fi

export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
mkdir -p "$BUILD_DIR/artifacts"

# Each target gets SECONDS_PER_TARGET seconds of a processor. With fewer processors than targets,
# all of them run side by side for proportionally longer (five targets on two processors: 150 s
# each, the time limit of one input stretched alike), which keeps every processor busy instead of
# leaving one idle through a last round of a single target.
count=$(wc -w <<<"$TARGETS")
run_seconds="$SECONDS_PER_TARGET"
input_timeout="$TIMEOUT"
if [ "$count" -gt "$JOBS" ]; then
  run_seconds=$(((SECONDS_PER_TARGET * count + JOBS - 1) / JOBS))
  input_timeout=$(((TIMEOUT * count + JOBS - 1) / JOBS))
fi

# One target: new inputs go to its work folder; the seed folder is only read.
fuzz_one() {
  local target="$1" work="$BUILD_DIR/corpus/$1" log="$BUILD_DIR/artifacts/$1.log"
  mkdir -p "$work"
  "$BUILD_DIR/fuzz/$target" -max_total_time="$run_seconds" -timeout="$input_timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$BUILD_DIR/artifacts/$target-" "$work" "fuzz/corpus/$target" \
    >"$log" 2>&1
}

# The targets run side by side, JOBS at a time.
failed=()
pids=()
names=()
finish() {
  local i
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then failed+=("${names[$i]}"); fi
    echo "== ${names[$i]}: $(grep -E '^stat::number_of_executed_units' "$BUILD_DIR/artifacts/${names[$i]}.log" || echo 'no stats')"
  done
  pids=()
  names=()
}
for target in $TARGETS; do
  echo "== fuzzing $target for ${run_seconds}s"
  fuzz_one "$target" &
  pids+=("$!")
  names+=("$target")
done
finish
for target in "${failed[@]}"; do
  tail -n 80 "$BUILD_DIR/artifacts/$target.log" >&2
  echo "fuzz: $target failed (log: $BUILD_DIR/artifacts/$target.log)" >&2
done
[ "${#failed[@]}" -eq 0 ]
