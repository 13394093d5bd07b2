#!/usr/bin/env bash
# Starts backoffice with the quote inquiry screen open, on the demo database. On a machine without
# a display it renders the window offscreen to a PNG instead and says where.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
program="$build/bin/backoffice"
args=(--open)

# The demo database lives in the user's data folder, made on first use.
if [ -x "$build/bin/demodb" ]; then
  data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/backoffice"
  db="$data_dir/demo.sqlite"
  if [ ! -f "$db" ]; then
    mkdir -p "$data_dir"
    echo "Creating the demo database $db"
    # Made aside and moved in whole: an interrupted run leaves no half-made database behind.
    partial="$db.partial"
    rm -f "$partial"
    if ! "$build/bin/demodb" --quiet --database "sqlite:$partial"; then
      rm -f "$partial"
      echo "The demo database could not be created." >&2
      exit 1
    fi
    mv "$partial" "$db"
  fi
  args+=(--database "sqlite:$db")
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot=$(realpath -m "$build/backoffice-screen.png")
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): rendering the screen offscreen instead."
  QT_QPA_PLATFORM=offscreen "$program" "${args[@]}" --screenshot "$shot"
  echo "The window with the screen open: $shot"
else
  exec "$program" "${args[@]}"
fi
