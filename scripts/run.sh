#!/usr/bin/env bash
# Starts backoffice with the quote inquiry screen open. On a machine without a display it renders
# the window offscreen to a PNG instead and says where.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
program="$build/bin/backoffice"
args=(--open)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot=$(realpath -m "$build/backoffice-screen.png")
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): rendering the screen offscreen instead."
  QT_QPA_PLATFORM=offscreen "$program" "${args[@]}" --screenshot "$shot"
  echo "The window with the screen open: $shot"
else
  exec "$program" "${args[@]}"
fi
