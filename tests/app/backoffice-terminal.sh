#!/usr/bin/env bash
# What the program answers on a terminal without any display: help, the version and a wrong
# option, each on its own stream with its own status, in Portuguese whatever the machine's locale.
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_RUNTIME_DIR
export LANG=C LC_ALL=C XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
failed=0

# run NAME EXPECTED_STATUS ARGS...: runs the program, keeping its output and errors apart.
run() {
  local name=$1 expected=$2
  shift 2
  local status=0
  "$program" "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "$name: exit status $status, expected $expected" >&2
    cat "$work/$name.err" >&2
    failed=1
  fi
}

# expect NAME STREAM PATTERN: the stream holds the pattern. refuse NAME STREAM PATTERN: it does not.
expect() {
  if ! grep -qE -- "$3" "$work/$1.$2"; then
    echo "$1: std$2 lacks '$3':" >&2
    cat "$work/$1.$2" >&2
    failed=1
  fi
}
refuse() {
  if grep -qE -- "$3" "$work/$1.$2"; then
    echo "$1: std$2 holds '$3':" >&2
    cat "$work/$1.$2" >&2
    failed=1
  fi
}
nothing() {
  if [ -s "$work/$1.$2" ]; then
    echo "$1: std$2 should be empty:" >&2
    cat "$work/$1.$2" >&2
    failed=1
  fi
}

run help 0 --help
for option in --open --database --reports --screenshot --version; do
  expect help out "^ +(-[a-z], )?$option"
done
# Qt's own framing of the help comes translated too.
expect help out "^Uso: "
expect help out "^Opções:"
refuse help out "Usage:|Options:|Displays"
nothing help err

run version 0 --version
expect version out "^backoffice [0-9]+\.[0-9]+"
nothing version err

run unknown 2 --no-such-option
expect unknown err "no-such-option"
expect unknown err "--help"
refuse unknown err "Unknown option"
nothing unknown out

run missing 2 --database
expect missing err "database"
nothing missing out

run empty 2 --screenshot=
expect empty err "screenshot"
nothing empty out

# Qt's own window-system options are passed over while there is no window system to give them to.
run qtoption 0 -platform offscreen --version
expect qtoption out "^backoffice "

# Nothing about a display or a platform plugin: none was needed.
for name in help version unknown missing empty qtoption; do
  refuse "$name" err "platform plugin|display|XDG_RUNTIME_DIR"
done

[ "$failed" -eq 0 ] && echo "help, version and wrong options work without a display"
exit "$failed"
