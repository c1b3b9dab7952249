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
xdotool key --window "$WINDOW" ctrl+a
sleep 0.3
xdotool key --window "$WINDOW" ctrl+q
QUESTION=""
for _ in $(seq 1 100); do
  QUESTION=$(xdotool search --onlyvisible --name "^${QUESTION_TITLE}\$" 2>/dev/null | head -1)
  [ -n "$QUESTION" ] && break
  kill -0 "$HOST_PID" 2>/dev/null || break
  sleep 0.1
done
[ -n "$QUESTION" ] || fail_road "The close question titled \"$QUESTION_TITLE\" did not appear"
sleep 0.5 # its first frame
echo "question: $(xdotool getwindowname "$QUESTION")"
import -window "$QUESTION" "$SHOTS/question.png" || echo "No screenshot of the question taken" >&2
for _ in $(seq 1 10); do
  eval "$(xdotool getwindowgeometry --shell "$QUESTION" 2>/dev/null | sed 's/^/Q/')"
  [ -n "${QHEIGHT:-}" ] || break
  xdotool mousemove --window "$QUESTION" 60 $((QHEIGHT - 20)) click 1
  sleep 0.5
  [ -z "$(xdotool search --onlyvisible --name "^${QUESTION_TITLE}\$" 2>/dev/null | head -1)" ] && break
done
wait "$HOST_PID"
