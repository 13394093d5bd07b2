#!/usr/bin/env bash
# How long demodb takes to write the same demo data into SQLite and into PostgreSQL (a private
# server this script starts and stops): 100,000 quotes by default, or the count given.
#   bash bench/demodb.sh [BUILD] [QUOTES]
set -euo pipefail
build=${1:-build}
quotes=${2:-100000}
cd "$(dirname "$0")/.."

work=$(mktemp -d "${TMPDIR:-/tmp}/backoffice-demodb-bench.XXXXXX")
pg_dir=""
cleanup() {
  [ -n "$pg_dir" ] && bash scripts/pg-test-server.sh stop "$pg_dir"
  rm -rf "$work"
}
trap cleanup EXIT

# seconds URL: the time demodb takes, in seconds with two decimals.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$build/bin/demodb" --quiet --database "$1" --quotes "$quotes" --clients 20000 --seed 1
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }'
}

sqlite=$(seconds "sqlite:$work/demo.sqlite")
echo "demodb, $quotes quotes, SQLite:     $sqlite s"

pg_dir=$(bash scripts/pg-test-server.sh start)
set -a
# shellcheck disable=SC1091
. "$pg_dir/env"
set +a
postgres=$(seconds "$BACKOFFICE_TEST_PG_URL")
echo "demodb, $quotes quotes, PostgreSQL: $postgres s"
echo "$sqlite $postgres" | awk '{ printf "PostgreSQL / SQLite: %.2f\n", $2 / $1 }'
