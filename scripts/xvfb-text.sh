#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and acts as a user
# would with the text tool: waits for the editor window, chooses the text tool (T), clicks on the
# image, types "Quorvane 123", picks other tools (Alt+C, then V: leaving the editor keeps the
# typed text as one history step), saves a screenshot, presses Ctrl+S (Apply) and confirms the
# merge of the layers with Return. Exit status: the host's.
#
#   bash scripts/xvfb-text.sh HOST PLUGIN INPUT OUTPUT SCREENSHOT
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" SHOT="$5"
source "$(dirname "$0")/xvfb-common.sh"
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
