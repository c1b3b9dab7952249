#!/usr/bin/env bash
# Runs the whole set of real-window tests (test_editor_window: quorvane-host, the plug-in and the
# editor's window under Xvfb, driven by xdotool) COUNT times in a row on a machine kept busy, to
# show that they hold under load. LOAD busy processes (one per processor unless told; 0 for none)
# run for the whole time at the tests' own priority. Each round runs the set split into SHARDS
# parts at once (GoogleTest's sharding; 1 unless told), so a round takes about a SHARDS-th of the
# set's time and the parts load the machine too. Every failed test is listed with its round, and
# the log of a failed round is kept in the results folder.
#
#   bash scripts/window-tests-repeat.sh [COUNT [LOAD [SHARDS]]]
#
# Builds the test and what it drives first (build/, as scripts/build.sh). Results in
# build/window-repeat/ (round-N-shard-K.log). Exit status 0 when every round passed.
set -uo pipefail
cd "$(dirname "$0")/.."
COUNT="${1:-20}" LOAD="${2:-$(nproc)}" SHARDS="${3:-1}"
B="${BUILD_DIR:-build}"
TARGETS="test_editor_window" bash scripts/build.sh >/dev/null || { echo "build failed" >&2; exit 2; }
TEST="$B/tests/editor/window/test_editor_window"
OUTDIR="$B/window-repeat"
rm -rf "$OUTDIR"
mkdir -p "$OUTDIR"
busy=()
stop_load() {
  [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
  wait "${busy[@]}" 2>/dev/null
  busy=()
}
trap stop_load EXIT
for _ in $(seq "$LOAD"); do
  (while :; do :; done) &
  busy+=("$!")
done
echo "window-tests-repeat: $COUNT rounds, $LOAD busy processes, $SHARDS shards, on $(nproc) processors"
failed_rounds=0 failed_tests=0 tests=0
export QT_QPA_PLATFORM=offscreen
for round in $(seq "$COUNT"); do
  start=$SECONDS
  shards=()
  for shard in $(seq 0 $((SHARDS - 1))); do
    GTEST_TOTAL_SHARDS="$SHARDS" GTEST_SHARD_INDEX="$shard" "$TEST" >"$OUTDIR/round-$round-shard-$shard.log" 2>&1 &
    shards+=("$!")
  done
  status=0
  for pid in "${shards[@]}"; do wait "$pid" || status=1; done
  ran=$(cat "$OUTDIR"/round-"$round"-shard-*.log | grep -cE '^\[       OK \]|^\[  FAILED  \] [^ ]+ \(')
  bad=$(cat "$OUTDIR"/round-"$round"-shard-*.log | grep -E '^\[  FAILED  \] [^ ]+ \(' | sed 's/ (.*//; s/^\[  FAILED  \] //')
  tests=$((tests + ran))
  if [ "$status" -ne 0 ] || [ -n "$bad" ]; then
    failed_rounds=$((failed_rounds + 1))
    failed_tests=$((failed_tests + $(grep -c . <<<"$bad")))
    echo "round $round: FAILED in $((SECONDS - start)) s: $(echo $bad)"
  else
    echo "round $round: $ran tests passed in $((SECONDS - start)) s"
    rm -f "$OUTDIR"/round-"$round"-shard-*.log
  fi
done
echo "window-tests-repeat: $((tests - failed_tests)) tests passed, $failed_tests failed, in $failed_rounds of $COUNT rounds failing"
[ "$failed_rounds" -eq 0 ]
