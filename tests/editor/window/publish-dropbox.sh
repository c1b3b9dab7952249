#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and publishes the
# image as a user would, to a stand-in for the Dropbox service on loopback (fake-dropbox.py):
# presses the top bar's share button, picks Dropbox in the share menu, waits for the publish
# dialog and the service's sign-in page in its web view, clicks "Sign in" on the page, waits for
# the dialog's ready state (its upload folder and Upload button), presses Upload, waits until the
# server has the file, closes the dialog and presses Apply (Ctrl+S). The service's endpoints are
# pointed at the server through the publish settings (Publish.conf under XDG_CONFIG_HOME); no
# secret is needed (the implicit grant) and no keyring is reached. Each step waits for what the window shows or for the file.
#
# The image is found by the colour R G B of a solid block of it (at least 40 x 20).
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash publish-dropbox.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8"
HERE="$(dirname "$0")"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
WINDOW=""
SERVER_PID=""
HOST_PID=""
fail() {
  echo "$1" >&2
  [ -n "$WINDOW" ] && shown "$WINDOW" && press "$WINDOW" ctrl+q
  for _ in $(seq 40); do
    [ -n "$HOST_PID" ] && kill -0 "$HOST_PID" 2>/dev/null || break
    sleep 0.25
  done
  [ -n "$HOST_PID" ] && kill "$HOST_PID" 2>/dev/null && wait "$HOST_PID"
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null
  exit 2
}
mkdir -p "$DIR/server"
/usr/bin/python3 "$HERE/fake-dropbox.py" "$DIR/server" >/dev/null 2>"$DIR/server.log" &
SERVER_PID=$!
# The service goes with the driver however it ends (a time limit's signal included).
trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq 240); do
  [ -s "$DIR/server/port" ] && break
  kill -0 "$SERVER_PID" 2>/dev/null || fail "The stand-in service did not start"
  sleep 0.25
done
[ -s "$DIR/server/port" ] || fail "The stand-in service did not start"
PORT="$(cat "$DIR/server/port")"
echo "service on port $PORT"
SETTINGS="${XDG_CONFIG_HOME:?}/NEMRO/Publish.conf"
mkdir -p "$(dirname "$SETTINGS")"
(umask 077 && cat >"$SETTINGS" <<CONF
[Endpoints]
Dropbox\api_url=http://127.0.0.1:$PORT
Dropbox\auth_url=http://127.0.0.1:$PORT
Dropbox\upload_url=http://127.0.0.1:$PORT
Dropbox\client_id=road-client
Dropbox\timeout_ms=20000
CONF
)
# No keyring: a session bus that is not there (the program then keeps the token for this
# dialog only and asks for a sign-in each time); nothing of the user's own session is reached.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$DIR/no-session-bus"
start_editor "$HOST" "$PLUGIN" "$IN" "$OUT"
[ -z "$WINDOW" ] && fail "The editor window did not appear"
xdotool windowsize --sync "$WINDOW" 1200 1000
wait_image_block 40 20
LAST="$IX $IY $IW $IH"
echo "image shown"
# The share button, first of the top bar's file buttons; its menu opens below it, one button a
# service stacked in a column: Twitter, Flickr, Google+, Dropbox. Where the menu lies and how tall
# its buttons are (they carry the services' icons) is read off the screen.
MENU="40 70 200 420"
xdotool mousemove --window "$WINDOW" 72 53 click 1
shot_until menu not same_region menu start $MENU || fail "The share menu did not open"
settle menu $MENU || fail "The share menu does not settle"
read -r MX MY MW MH < <(/usr/bin/python3 "$HERE/shot-check.py" changed "$DIR/start.ppm" "$DIR/menu.ppm" $MENU) ||
  fail "The share menu is not on the screen"
echo "share menu at $MX $MY ${MW}x$MH"
xdotool mousemove --window "$WINDOW" $((MX + MW / 2)) $((MY + MH * 7 / 8)) click 1
DIALOG=$(editor_window "Dropbox Publishing" 60) || fail "The publish dialog did not open"
echo "dialog open"
dialog_shot() { import -window "$DIALOG" "$DIR/$1.png" 2>/dev/null && convert "$DIR/$1.png" "$DIR/$1.ppm"; }
page_shown() { dialog_shot page && python3 "$HERE/find-block.py" "$DIR/page.ppm" 34 170 102 200 100 >/dev/null; }
for _ in $(seq 240); do page_shown && break; sleep 0.25; done
read -r PX PY PW PH < <(python3 "$HERE/find-block.py" "$DIR/page.ppm" 34 170 102 200 100) || fail "The sign-in page is not shown"
echo "sign-in page shown"
xdotool mousemove --window "$DIALOG" $((PX + PW / 2)) $((PY + PH / 2)) click 1
# Signed in, the folders read and the image encoded: the dialog shrinks to its ready state.
geometry() { xdotool getwindowgeometry --shell "$DIALOG" 2>/dev/null | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | tr '\n' ' '; }
for _ in $(seq 240); do
  [ "$(geometry)" = "450 280 " ] && break
  sleep 0.25
done
[ "$(geometry)" = "450 280 " ] || fail "The dialog did not reach its ready state"
settle_dialog() { window_drawn "$DIALOG" && dialog_shot "$1"; }
settle_dialog ready || fail "The ready state does not settle"
echo "ready: $(geometry)"
# Upload, left of Cancel in the bottom row of the 450 x 280 ready state.
eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed 's/^/D/')"
xdotool mousemove --window "$DIALOG" $((DWIDTH / 2 - 37)) $((DHEIGHT - 15)) click 1
RECEIVED=""
for _ in $(seq 240); do
  RECEIVED=$(ls "$DIR/server/" | sed -n 's/^received-//p' | head -1)
  [ -n "$RECEIVED" ] && break
  sleep 0.25
done
[ -n "$RECEIVED" ] || fail "The service received no file"
echo "received $RECEIVED"
# Published once the share link is answered: the dialog shows its result; the user closes it.
for _ in $(seq 240); do
  [ -e "$DIR/server/shared" ] && break
  sleep 0.25
done
[ -e "$DIR/server/shared" ] || fail "No share link was asked for"
settle_dialog published || fail "The published state does not settle"
press "$DIALOG" Escape || fail "Escape was not pressed in the publish dialog"
window_gone "$DIALOG" 60 || fail "The publish dialog did not close"
echo "dialog closed"
# The keyboard comes back to the window by itself once the dialog has gone.
wait_keyboard "$WINDOW" 10 || fail "The editor window did not get the keyboard back after the publish dialog"
kill "$SERVER_PID" 2>/dev/null
wait "$SERVER_PID" 2>/dev/null
SERVER_PID=""
cat "$DIR/server.log" >&2
press "$WINDOW" ctrl+s || fail "ctrl+s was not pressed"
wait "$HOST_PID"
