#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job: the Linux host loads the
# plug-in, which starts the editor; the editor window opens on the image, and when the user
# presses Apply (or Ctrl+S) the host writes the result.
#
#   bash scripts/run.sh [INPUT [OUTPUT]]
#
# INPUT defaults to a generated sample image; OUTPUT to build/run-output.png. Closing the
# window without applying leaves OUTPUT unwritten (the host reports the cancelled result).
# Without a display the same road runs under Xvfb: the editor window is saved as a screenshot
# beside OUTPUT (OUTPUT's name with "-window.png"), Apply is pressed, and OUTPUT is written.
#
# Only what the editor, the plug-in and the host need is installed and built: a new tree is
# configured without the tests and benchmarks (NEMRO_BUILD_TESTS, NEMRO_BUILD_BENCH; scripts/test.sh
# turns them on again), and in a tree that has them only the four programs are brought up to date.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --run
B="${BUILD_DIR:-build}"
export TARGETS="Quorvane QuorvanePlugin quorvane-host quorvane-buildinfo"
if [ -f "$B/CMakeCache.txt" ]; then
  bash scripts/build.sh
else
  bash scripts/build.sh -DNEMRO_BUILD_TESTS=OFF -DNEMRO_BUILD_BENCH=OFF
fi
"$B/tools/quorvane-buildinfo"
IN="${1:-}"
OUT="${2:-$B/run-output.png}"
if [ -z "$IN" ]; then
  IN="$B/run-sample.png"
  QT_QPA_PLATFORM=offscreen "$B/tools/quorvane-buildinfo" --sample "$IN"
fi
HOST="$B/bin/quorvane-host"
PLUGIN="$B/lib/quorvane/QuorvanePlugin/libQuorvanePlugin.so"
echo "Running the plug-in on $IN -> $OUT"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$HOST" "$PLUGIN" "$IN" "$OUT"
else
  SHOT="${OUT%.*}-window.png"
  echo "No display: running under Xvfb; the editor window is saved as $SHOT and Apply is pressed."
  bash scripts/xvfb-exec.sh bash scripts/xvfb-apply.sh "$HOST" "$PLUGIN" "$IN" "$OUT" "$SHOT"
fi
if [ -f "$OUT" ]; then echo "Wrote $OUT"; else echo "$OUT not written (cancelled)"; fi
