#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb): waits for the
# editor window, saves a screenshot of it, then acts as a user would: "apply" presses Ctrl+S
# (Apply), "quit" presses Ctrl+Q (closes the window: Cancel), "brush" chooses the colour brush
# (B), drags a horizontal stroke through the middle of the window, then presses Ctrl+S. "dodge"
# does the same with the dodge brush (L), "smudge" with the smudge brush (R three times: blur,
# sharpen, smudge). "clone" picks the clone stamp (S), marks its source
# with an Alt-click left of the window's centre, paints a stroke right of it and presses Ctrl+S.
# "drag:KEY:DX:DY" presses the tool's hot key KEY, drags with the left button from a point of the
# image view (35 % of the window's width, 45 % of its height) by DX, DY screen pixels, then applies.
# "edit-close-cancel" and "edit-close-discard" select all (an edit), close the window and answer
# the question with Cancel (then Apply) or "Don't apply". Waits for the host to finish (at most
# five minutes).
# Exit status: the host's.
#
#   bash scripts/xvfb-apply.sh HOST PLUGIN INPUT OUTPUT SCREENSHOT
#        [apply|quit|brush|dodge|smudge|clone|drag:KEY:DX:DY|edit-close-cancel|edit-close-discard]
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" SHOT="$5" ACTION="${6:-apply}"
source "$(dirname "$0")/xvfb-common.sh"
start_editor "$HOST" "$PLUGIN" "$IN" "$OUT"
require_window
sleep 1 # the first frames
if [ -n "$SHOT" ]; then import -window "$WINDOW" "$SHOT" || echo "No screenshot taken" >&2; fi
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
# The visible window named exactly "Attention" (the close question), or nothing.
question_window() {
  xdotool search --onlyvisible --name "^Attention$" 2>/dev/null | head -1
}
# Waits for the close question and clicks its button ("cancel": Cancel, the second from the
# right; "discard": "Don't apply", the leftmost), again until the question is gone.
answer_close_question() {
  local question="" x geometry width height
  for _ in $(seq 1 100); do
    question=$(question_window)
    [ -n "$question" ] && break
    sleep 0.1
  done
  if [ -z "$question" ]; then
    echo "The close question did not appear" >&2
    return 1
  fi
  echo "close question asked"
  for _ in $(seq 1 10); do
    sleep 0.3
    geometry=$(xdotool getwindowgeometry --shell "$question")
    width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    [ -n "$width" ] && [ -n "$height" ] || continue
    case "$1" in
      cancel) x=$((width - 120)) ;;
      *) x=60 ;;
    esac
    xdotool mousemove --window "$question" "$x" $((height - 20)) click 1
    for _ in $(seq 1 10); do
      [ -z "$(question_window)" ] && return 0
      sleep 0.1
    done
  done
  echo "The close question did not take the answer" >&2
  return 1
}
case "$ACTION" in
  quit) xdotool key --window "$WINDOW" ctrl+q ;;
  brush|dodge|smudge)
    if [ "$ACTION" = dodge ]; then xdotool key --window "$WINDOW" l
    elif [ "$ACTION" = smudge ]; then
      for _ in 1 2 3; do xdotool key --window "$WINDOW" r; sleep 0.3; done
    else xdotool key --window "$WINDOW" b; fi
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    CX=$((X + WIDTH / 2)) CY=$((Y + HEIGHT / 2))
    xdotool mousemove --sync $((CX - 60)) "$CY" mousedown 1
    for DX in $(seq -50 10 60); do xdotool mousemove --sync $((CX + DX)) "$CY"; sleep 0.02; done
    xdotool mouseup 1
    sleep 1 # the stroke's last pass and its history step
    xdotool key --window "$WINDOW" ctrl+s ;;
  clone)
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    CX=$((WIDTH / 2)) CY=$((HEIGHT / 2))
    xdotool key --window "$WINDOW" s
    sleep 0.5
    xdotool mousemove --window "$WINDOW" $((CX - 40)) "$CY"
    sleep 0.3
    xdotool keydown alt click 1 keyup alt
    sleep 0.3
    xdotool mousemove --window "$WINDOW" $((CX + 20)) "$CY" mousedown 1
    for dx in 25 30 35 40 45 50; do xdotool mousemove --window "$WINDOW" $((CX + dx)) "$CY"; sleep 0.05; done
    xdotool mouseup 1
    sleep 1.5
    xdotool key --window "$WINDOW" ctrl+s
    ;;
  drag:*)
    IFS=: read -r _ KEY DX DY <<< "$ACTION"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    X0=$((X + WIDTH * 35 / 100)) Y0=$((Y + HEIGHT * 45 / 100))
    xdotool key --window "$WINDOW" "$KEY"
    xdotool mousemove --sync "$X0" "$Y0"
    sleep 0.3
    xdotool mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
      xdotool mousemove --sync $((X0 + DX * i / 8)) $((Y0 + DY * i / 8))
      sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    sleep 0.3
    xdotool key --window "$WINDOW" ctrl+s ;;
  # An edit (select all), then closing: the question comes; Cancel keeps the window and its
  # edits, and Apply then gives the image back.
  edit-close-cancel)
    xdotool key --window "$WINDOW" ctrl+a
    sleep 0.3
    xdotool key --window "$WINDOW" ctrl+q
    answer_close_question cancel && apply_until_done ;;
  # The same, answered with "Don't apply": the host keeps its image.
  edit-close-discard)
    xdotool key --window "$WINDOW" ctrl+a
    sleep 0.3
    xdotool key --window "$WINDOW" ctrl+q
    answer_close_question discard ;;
  *) xdotool key --window "$WINDOW" ctrl+s ;;
esac
wait "$HOST_PID"
