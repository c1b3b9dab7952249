#!/usr/bin/env bash
# The editor window in the language stored in the settings before the start: saves a screenshot
# of the window, prints its title ("title: ..."), then makes an edit (select all) and closes the
# window: waits for the close question, which must carry the title QUESTION_TITLE, prints
# "question: ...", saves its screenshot and answers with the leftmost button ("Don't apply"), so
# the host keeps its image.
# Exit status: the host's (2 for the cancelled filter); 2 also when a step failed.
#
#   bash window-language.sh HOST PLUGIN INPUT OUTPUT SHOTS QUESTION_TITLE
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" SHOTS="$5" QUESTION_TITLE="$6"
source "$(dirname "$0")/../../../scripts/xvfb-common.sh"
start_editor "$HOST" "$PLUGIN" "$IN" "$OUT"
require_window
focus_editor
import -window "$WINDOW" "$SHOTS/window.png" || echo "No screenshot taken" >&2
echo "title: $(xdotool getwindowname "$WINDOW")"
changes_whole press "$WINDOW" ctrl+a || echo "Select all changed nothing" >&2
press "$WINDOW" ctrl+q || fail_road "Ctrl+Q was not pressed"
QUESTION=$(editor_window "$QUESTION_TITLE") ||
  fail_road "The close question titled \"$QUESTION_TITLE\" did not appear"
window_drawn "$QUESTION" # its first frames
echo "question: $(xdotool getwindowname "$QUESTION")"
import -window "$QUESTION" "$SHOTS/question.png" || echo "No screenshot of the question taken" >&2
# Its leftmost button: "Don't apply" in the window's language.
eval "$(xdotool getwindowgeometry --shell "$QUESTION" 2>/dev/null | sed 's/^/Q/')"
[ -n "${QHEIGHT:-}" ] || fail_road "The close question has no geometry"
xdotool mousemove --window "$QUESTION" 60 $((QHEIGHT - 20)) click 1
window_gone "$QUESTION" || fail_road "The close question did not take the answer"
wait "$HOST_PID"
