#!/usr/bin/env bash
# Runs the whole suite of each build folder named (default: build), one after the other, on the
# offscreen platform, with one private PostgreSQL server for the database tests of them all; the
# server is stopped however the run ends. Every folder is run even when one fails.
#   run-tests.sh [BUILD...]
set -euo pipefail
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build)
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

pg_dir=$(bash scripts/pg-test-server.sh start)
trap 'bash scripts/pg-test-server.sh stop "$pg_dir"' EXIT
set -a
# shellcheck disable=SC1091
. "$pg_dir/env"
set +a

status=0
for build in "${builds[@]}"; do
  echo "== $build"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=1
done
exit "$status"
