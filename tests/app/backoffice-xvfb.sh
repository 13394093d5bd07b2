#!/usr/bin/env bash
# Starts the real program on a virtual display with the screen open, and waits until the main
# window says that the screen is the active one.
set -euo pipefail
program=$1
if ! command -v xvfb-run >/dev/null || ! command -v xwininfo >/dev/null; then
  echo "xvfb-run and xwininfo are needed (scripts/install-deps.sh installs them)" >&2
  exit 1
fi
export XDG_CONFIG_HOME XDG_DATA_HOME
XDG_CONFIG_HOME=$(mktemp -d)
XDG_DATA_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"' EXIT
unset QT_QPA_PLATFORM

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" --open &
  pid=$!
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "backoffice exited before its window appeared" >&2
      exit 1
    fi
    if xwininfo -root -tree | grep -q "Backoffice - \[Consulta Or"; then
      echo "backoffice shows the screen"
      kill "$pid"
      wait "$pid" 2>/dev/null || true
      exit 0
    fi
    sleep 0.2
  done
  echo "no window of backoffice with the screen open appeared" >&2
  xwininfo -root -tree >&2 || true
  kill "$pid" 2>/dev/null || true
  exit 1
' _ "$program"
