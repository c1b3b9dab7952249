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
changes_window press "$WINDOW" t || echo "The text tool was not chosen" >&2
window_drawn
xdotool mousemove --window "$WINDOW" "$X0" "$Y0"
window_drawn
# The text editor opens on the click: its panel replaces the tool's.
changes_window xdotool click 1 || echo "The text editor did not open" >&2
window_drawn
HTML=""
for _ in $(seq 30); do HTML="$HTML<table><tr><td>"; done
HTML="${HTML}x"
# xclip keeps serving the clipboard in the background until the display ends; it holds the
# selection once it has read its input.
printf '%s' "$HTML" | xclip -selection clipboard -t text/html -i
press "$WINDOW" ctrl+v || echo "Ctrl+V was not pressed" >&2
window_drawn
type_text "$WINDOW" "Quorvane 123"
changes_window press "$WINDOW" alt+c || echo "The crop tool was not chosen" >&2
window_drawn
changes_window press "$WINDOW" v || echo "The selection tool was not chosen" >&2
window_drawn
if [ -n "$SHOT" ]; then import -window "$WINDOW" "$SHOT" || echo "No screenshot taken" >&2; fi
press "$WINDOW" ctrl+s
# With the text's layer Apply asks before merging the layers: the user confirms.
answer_apply_question >/dev/null
wait "$HOST_PID"
