#!/usr/bin/env bash
# Runs the whole suite on the offscreen platform, with a private PostgreSQL server for the
# database tests; the server is stopped however the run ends.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

pg_dir=$(bash scripts/pg-test-server.sh start)
trap 'bash scripts/pg-test-server.sh stop "$pg_dir"' EXIT
set -a
# shellcheck disable=SC1091
. "$pg_dir/env"
set +a

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
