#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) with no settings
# stored (the first start) and applies with the top bar's OK button, as a user would: finds the
# button in a screenshot of the window as it opened and clicks it. The round buttons of the bar
# (share, guides, OK, information, help, preferences) have one light blue; OK is the first of the
# group at the bar's right end; its left part (share, guides, history) ends before window x 300.
# Prints
# "window W x H" and "ok button at X Y" (window coordinates).
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash first-start.sh HOST PLUGIN INPUT OUTPUT FOLDER
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5"
source "$(dirname "$0")/../../../scripts/xvfb-common.sh"
start_editor_as_is "$HOST" "$PLUGIN" "$IN" "$OUT"
[ -z "$WINDOW" ] && fail_road "The editor window did not appear"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
window_drawn "$WINDOW" 0 0 "$WIDTH" "$HEIGHT" || fail_road "The window does not settle" # the first frames
echo "window $WIDTH x $HEIGHT"
import -window "$WINDOW" "$DIR/start.png" && convert "$DIR/start.png" "$DIR/start.ppm" || fail_road "No screenshot taken"
# The columns of the bar's band (window rows 30..70) holding the buttons' blue, grouped into
# buttons (gaps of more than 6 pixels); the buttons starting within 140 pixels of the end of the
# rightmost one are the right end's (OK, information, help, preferences): at least three of
# them, right of the bar's left part.
read -r OX OY < <(FIND_DIR="$(dirname "$0")" python3 - "$DIR/start.ppm" <<'PY'
import sys
import os
exec(open(os.path.join(os.environ['FIND_DIR'], 'find-block.py')).read().split('def main')[0])
width, height, pixels = read_ppm(sys.argv[1])
blue = bytes((160, 205, 245))
cols = sorted({x for y in range(30, min(70, height)) for x in range(width)
               if pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] == blue})
groups = []
for x in cols:
    if groups and x - groups[-1][-1] <= 6:
        groups[-1].append(x)
    else:
        groups.append([x])
end = [g for g in groups if groups and g[0] >= groups[-1][-1] - 140]
if len(end) >= 3 and end[0][0] >= 300:
    g = end[0]
    print((g[0] + g[-1]) // 2, 50)
PY
) || true
[ -n "${OX:-}" ] || fail_road "No OK button in the window"
echo "ok button at $OX $OY"
xdotool mousemove --sync --window "$WINDOW" "$OX" "$OY"
xdotool click 1
wait "$HOST_PID"
