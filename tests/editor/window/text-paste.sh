#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and pastes markup
# into a text as a user would: chooses the text tool (T), clicks on the image, puts HTML of
# tables nested 30 deep (991 bytes) on the clipboard (xclip, as HTML only), presses Ctrl+V, then
# types "Quorvane 123", picks other tools (Alt+C, then V), presses Ctrl+S (Apply) and confirms
# the merge of the layers with Return. Exit status: the host's.
#
#   bash tests/editor/window/text-paste.sh HOST PLUGIN INPUT OUTPUT SCREENSHOT
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" SHOT="$5"
source "$(dirname "$0")/../../../scripts/xvfb-common.sh"
start_editor "$HOST" "$PLUGIN" "$IN" "$OUT"
require_window
focus_editor
X0=$((WIDTH * 40 / 100)) Y0=$((HEIGHT * 45 / 100))
xdotool key --window "$WINDOW" t
sleep 0.5
xdotool mousemove --window "$WINDOW" "$X0" "$Y0"
sleep 0.2
xdotool click 1
sleep 1 # the editor opens
HTML=""
for _ in $(seq 30); do HTML="$HTML<table><tr><td>"; done
HTML="${HTML}x"
# xclip keeps serving the clipboard in the background until the display ends.
printf '%s' "$HTML" | xclip -selection clipboard -t text/html -i
sleep 0.5
xdotool key --window "$WINDOW" ctrl+v
sleep 1
xdotool type --delay 60 "Quorvane 123"
sleep 0.5
xdotool key --window "$WINDOW" alt+c
sleep 0.5
xdotool key --window "$WINDOW" v
sleep 1
if [ -n "$SHOT" ]; then import -window "$WINDOW" "$SHOT" || echo "No screenshot taken" >&2; fi
xdotool key --window "$WINDOW" ctrl+s
sleep 1 # the question whether to merge the layers
xdotool key Return
wait "$HOST_PID"
