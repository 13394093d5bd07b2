#!/usr/bin/env bash
# The program without a display: it renders the window with the screen open to a PNG. A database
# that cannot be reached is told on the standard error, and the program carries on. Qt's notices
# for its own developers stay off the user's terminal.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=offscreen TMPDIR=$work
# A session without a runtime folder, as over ssh or in a container.
unset XDG_RUNTIME_DIR

status=0
"$program" --open --database "sqlite:$work/absent/none.sqlite" --screenshot "$work/screen.png" 2>"$work/stderr" || status=$?
cat "$work/stderr"
if [ "$status" -ne 0 ]; then
  echo "backoffice exited with $status" >&2
  exit 1
fi
if ! grep -q "backoffice: .*absent/none.sqlite" "$work/stderr"; then
  echo "the unreachable database was not told" >&2
  exit 1
fi
if grep -E "XDG_RUNTIME_DIR|propagateSizeHints|QStandardPaths" "$work/stderr"; then
  echo "Qt's notices reached the user" >&2
  exit 1
fi
if ls -d "$work"/backoffice-runtime-* 2>/dev/null; then
  echo "the private runtime folder was left behind" >&2
  exit 1
fi
if [ "$(head -c 8 "$work/screen.png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "no PNG was written" >&2
  exit 1
fi
echo "screen rendered to a PNG"
