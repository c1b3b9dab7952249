#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job: the Linux host loads the
# plug-in, which starts the editor and runs a filter over an image through the RPC channel.
#
#   bash scripts/run.sh [INPUT [OUTPUT]]
#
# INPUT defaults to a generated sample image; OUTPUT to build/run-output.png.
# Until the editor's window exists, the editor used here is the window-free test editor, which
# inverts the image's colour channels.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
B="${BUILD_DIR:-build}"
"$B/tools/quorvane-buildinfo"
IN="${1:-}"
OUT="${2:-$B/run-output.png}"
if [ -z "$IN" ]; then
  IN="$B/run-sample.png"
  QT_QPA_PLATFORM=offscreen "$B/tools/quorvane-buildinfo" --sample "$IN"
fi
echo "Running the plug-in on $IN -> $OUT"
QT_QPA_PLATFORM=offscreen QUORVANE_EDITOR="$(pwd)/$B/tests/editor/QuorvaneTestEditor" \
  "$B/bin/quorvane-host" "$B/lib/quorvane/QuorvanePlugin/libQuorvanePlugin.so" "$IN" "$OUT"
echo "Wrote $OUT"
