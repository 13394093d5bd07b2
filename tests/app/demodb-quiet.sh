#!/usr/bin/env bash
# demodb --quiet: nothing on either stream when it succeeds, but a failure is still told.
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset XDG_RUNTIME_DIR
failed=0

status=0
"$program" --quiet --database "sqlite:$work/demo.sqlite" --clients 20 --quotes 30 >"$work/out" 2>"$work/err" || status=$?
if [ "$status" -ne 0 ] || [ -s "$work/out" ] || [ -s "$work/err" ]; then
  echo "a quiet run that succeeds: status $status, output:" >&2
  cat "$work/out" "$work/err" >&2
  failed=1
fi
[ -s "$work/demo.sqlite" ] || { echo "no database was made" >&2; failed=1; }

status=0
"$program" --quiet --database "sqlite:$work/no/such/folder/demo.sqlite" >"$work/out" 2>"$work/err" || status=$?
if [ "$status" -eq 0 ] || ! grep -q "no/such/folder" "$work/err"; then
  echo "a quiet run that fails must say so: status $status, errors:" >&2
  cat "$work/err" >&2
  failed=1
fi

# Without --quiet the summary tells what was made.
"$program" --database "sqlite:$work/again.sqlite" --clients 20 --quotes 30 --replace 2>"$work/err" >/dev/null
grep -q "20 " "$work/err" || { echo "no summary without --quiet:" >&2; cat "$work/err" >&2; failed=1; }

[ "$failed" -eq 0 ] && echo "demodb is quiet when asked and still tells its failures"
exit "$failed"
