#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb): waits for the
# editor window, saves a screenshot of it, then acts as a user would: "apply" presses Ctrl+S
# (Apply), "quit" presses Ctrl+Q (closes the window: Cancel); "drag:KEY:DX:DY" presses the tool's
# hot key KEY, drags with the left button from a point of the image view (35 % of the window's
# width, 45 % of its height) by DX, DY screen pixels, then applies. Waits for the host to finish.
# Exit status: the host's.
#
#   bash scripts/xvfb-apply.sh HOST PLUGIN INPUT OUTPUT SCREENSHOT [apply|quit]
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" SHOT="$5" ACTION="${6:-apply}"
"$HOST" "$PLUGIN" "$IN" "$OUT" &
HOST_PID=$!
WINDOW=""
for _ in $(seq 1 600); do
  WINDOW=$(xdotool search --onlyvisible --name "^NEMRO Quorvane" 2>/dev/null | head -1)
  [ -n "$WINDOW" ] && break
  kill -0 "$HOST_PID" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$WINDOW" ]; then
  echo "The editor window did not appear" >&2
  wait "$HOST_PID"
  exit 1
fi
sleep 1 # the first frames
if [ -n "$SHOT" ]; then import -window "$WINDOW" "$SHOT" || echo "No screenshot taken" >&2; fi
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
case "$ACTION" in
  quit) xdotool key --window "$WINDOW" ctrl+q ;;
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
  *) xdotool key --window "$WINDOW" ctrl+s ;;
esac
wait "$HOST_PID"
