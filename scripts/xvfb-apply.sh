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
window_drawn # the first frames
if [ -n "$SHOT" ]; then import -window "$WINDOW" "$SHOT" || echo "No screenshot taken" >&2; fi
give_keyboard "$WINDOW" || echo "The editor window does not take the keyboard" >&2
# Waits for the close question (the editor's window named "Attention") and clicks its button
# ("cancel": Cancel, the second from the right; "discard": "Don't apply", the leftmost), then
# waits until the question is gone.
answer_close_question() {
  local question x width height
  if ! question=$(editor_window Attention); then
    echo "The close question did not appear" >&2
    return 1
  fi
  echo "close question asked"
  window_drawn "$question"
  eval "$(xdotool getwindowgeometry --shell "$question" | sed -n 's/^\(WIDTH\|HEIGHT\)=/Q&/p')"
  width="${QWIDTH:-}" height="${QHEIGHT:-}"
  if [ -z "$width" ] || [ -z "$height" ]; then
    echo "The close question has no geometry" >&2
    return 1
  fi
  case "$1" in
    cancel) x=$((width - 120)) ;;
    *) x=60 ;;
  esac
  xdotool mousemove --window "$question" "$x" $((height - 20)) click 1
  window_gone "$question" && return 0
  echo "The close question did not take the answer" >&2
  return 1
}
# A drag's pointer moves are paced as a hand moves (sleeps between moves); what follows a drag
# waits until the window has drawn its result.
case "$ACTION" in
  quit) press "$WINDOW" ctrl+q ;;
  brush|dodge|smudge)
    if [ "$ACTION" = dodge ]; then press "$WINDOW" l
    elif [ "$ACTION" = smudge ]; then
      for _ in 1 2 3; do press "$WINDOW" r; window_drawn; done
    else press "$WINDOW" b; fi
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    CX=$((X + WIDTH / 2)) CY=$((Y + HEIGHT / 2))
    xdotool mousemove --sync $((CX - 60)) "$CY" mousedown 1
    for DX in $(seq -50 10 60); do xdotool mousemove --sync $((CX + DX)) "$CY"; sleep 0.02; done
    xdotool mouseup 1
    window_drawn # the stroke's last pass and its history step
    apply_until_done ;;
  clone)
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    CX=$((WIDTH / 2)) CY=$((HEIGHT / 2))
    press "$WINDOW" s
    window_drawn
    xdotool mousemove --window "$WINDOW" $((CX - 40)) "$CY"
    window_drawn
    xdotool keydown alt click 1 keyup alt
    window_drawn
    xdotool mousemove --window "$WINDOW" $((CX + 20)) "$CY" mousedown 1
    for dx in 25 30 35 40 45 50; do xdotool mousemove --window "$WINDOW" $((CX + dx)) "$CY"; sleep 0.05; done
    xdotool mouseup 1
    window_drawn
    apply_until_done
    ;;
  drag:*)
    IFS=: read -r _ KEY DX DY <<< "$ACTION"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    X0=$((X + WIDTH * 35 / 100)) Y0=$((Y + HEIGHT * 45 / 100))
    press "$WINDOW" "$KEY"
    xdotool mousemove --sync "$X0" "$Y0"
    window_drawn
    xdotool mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
      xdotool mousemove --sync $((X0 + DX * i / 8)) $((Y0 + DY * i / 8))
      sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    window_drawn
    apply_until_done ;;
  # An edit (select all), then closing: the question comes; Cancel keeps the window and its
  # edits, and Apply then gives the image back.
  edit-close-cancel)
    changes_whole press "$WINDOW" ctrl+a
    press "$WINDOW" ctrl+q
    answer_close_question cancel && apply_until_done ;;
  # The same, answered with "Don't apply": the host keeps its image.
  edit-close-discard)
    changes_whole press "$WINDOW" ctrl+a
    press "$WINDOW" ctrl+q
    answer_close_question discard ;;
  *) apply_until_done ;;
esac
wait "$HOST_PID"
