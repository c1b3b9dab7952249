#!/usr/bin/env bash
# Runs a test program with a home folder of its own, a session bus of its own and an unlocked
# keyring daemon on it; the home folder goes afterwards. Skips (exit 0 with a note) when the
# bus or the daemon is not installed.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "no dbus-run-session or gnome-keyring-daemon: keyring tests skipped"
  exit 0
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export QUORVANE_TEST_HOME="$home"
unset XDG_RUNTIME_DIR
exec dbus-run-session -- bash -c '
  eval "$(printf "test-password" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL
  "$@"
  rc=$?
  # The daemon leaves with the bus; the one it names goes at once.
  if [ -n "${GNOME_KEYRING_PID:-}" ]; then kill "$GNOME_KEYRING_PID" 2>/dev/null || true; fi
  exit $rc
' keyring-session "$@"
