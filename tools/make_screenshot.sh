#!/usr/bin/env bash
# Makes docs/screenshots/editor.png, the README's picture: the real road (quorvane-host, the
# plug-in, the editor window) under Xvfb on a photograph, the window saved as the editor shows it.
#
#   bash tools/make_screenshot.sh [PHOTO]
#
# PHOTO defaults to scikit-image's "coffee" photograph (CC0; Debian package python3-skimage, which
# this tool alone needs). Needs a built tree (BUILD_DIR, default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
B="${BUILD_DIR:-build}"
PHOTO="${1:-/usr/lib/python3/dist-packages/skimage/data/coffee.png}"
if [ ! -f "$PHOTO" ]; then
  echo "No photograph at $PHOTO (apt-get install python3-skimage, or pass one)" >&2
  exit 1
fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p docs/screenshots
bash scripts/xvfb-exec.sh bash scripts/xvfb-apply.sh "$B/bin/quorvane-host" \
  "$B/lib/quorvane/QuorvanePlugin/libQuorvanePlugin.so" "$PHOTO" "$WORK/out.png" "$WORK/window.png" apply
convert "$WORK/window.png" -strip docs/screenshots/editor.png
echo "Wrote docs/screenshots/editor.png"
