#!/usr/bin/env bash
# Runs a test program in a session bus of its own where the keyring (silent-keyring.py) takes
# every call and never answers. Skips (exit 0 with a note) when the bus or Python's GObject
# bindings are not installed.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! /usr/bin/python3 -c "from gi.repository import Gio" 2>/dev/null; then
  echo "no dbus-run-session or python3-gi: silent keyring test skipped"
  exit 0
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export HOME="$dir" XDG_CONFIG_HOME="$dir/.config" XDG_DATA_HOME="$dir/.local/share" XDG_CACHE_HOME="$dir/.cache"
unset XDG_RUNTIME_DIR
exec dbus-run-session -- bash -c '
  /usr/bin/python3 "$0" "$1/ready" &
  keyring=$!
  for _ in $(seq 80); do [ -e "$1/ready" ] && break; sleep 0.25; done
  shift
  "$@"
  rc=$?
  kill "$keyring" 2>/dev/null || true
  exit $rc
' "$(dirname "$0")/silent-keyring.py" "$dir" "$@"
