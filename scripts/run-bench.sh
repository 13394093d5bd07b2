#!/usr/bin/env bash
# Runs the benchmarks. The lookup benchmark reads a generated database of 1,000,000 clients (one
# main address each) and 10,000 branches, the report benchmark databases of 1,000,000, 100,000 and
# 10,000 quotes (5,000 clients, one branch), all built once in a cache folder and reused afterwards.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cache=${BACKOFFICE_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/backoffice-bench}
# A database built on another schema (another index) would measure that one: the names carry it.
schema=$(sha1sum demo/schema.sql | cut -c1-8)
db=$cache/clients-1m-seed1-$schema.sqlite
mkdir -p "$cache"
if [ ! -f "$db" ]; then
  echo "Building the benchmark database (1,000,000 clients, 10,000 branches) in $cache, once..."
  tmp=$cache/building.sqlite
  rm -f "$tmp" "$tmp-wal" "$tmp-shm"
  "$build/bin/demodb" --database "sqlite:$tmp" --clients 1000000 --quotes 0 --branches 10000 --seed 1
  mv "$tmp" "$db"
  rm -f "$tmp-wal" "$tmp-shm"
fi

# quotes_db FILE COUNT: the report benchmark's database of COUNT quotes, built once.
quotes_db() {
  if [ ! -f "$1" ]; then
    echo "Building the benchmark database ($2 quotes, 5,000 clients, 1 branch) in $cache, once..."
    local tmp=$cache/building-quotes.sqlite
    rm -f "$tmp" "$tmp-wal" "$tmp-shm"
    "$build/bin/demodb" --quiet --database "sqlite:$tmp" --clients 5000 --quotes "$2" --branches 1 --seed 1
    mv "$tmp" "$1"
    rm -f "$tmp-wal" "$tmp-shm"
  fi
}
quotes_big=$cache/quotes-100000-clients5000-seed1-$schema.sqlite
quotes_small=$cache/quotes-10000-clients5000-seed1-$schema.sqlite
quotes_db "$quotes_big" 100000
quotes_db "$quotes_small" 10000
quotes_huge=$cache/quotes-1000000-clients5000-seed1-$schema.sqlite
quotes_db "$quotes_huge" 1000000

# The same lookup on PostgreSQL: on BACKOFFICE_BENCH_PG_URL (a database with the same data), or else
# on a private server this run starts, fills and stops.
pg_url=${BACKOFFICE_BENCH_PG_URL:-}
if [ -z "$pg_url" ]; then
  pg_dir=$(bash scripts/pg-test-server.sh start)
  trap 'bash scripts/pg-test-server.sh stop "$pg_dir"' EXIT
  set -a
  # shellcheck disable=SC1091
  . "$pg_dir/env"
  set +a
  pg_url=$BACKOFFICE_TEST_PG_URL
  echo "Filling a private PostgreSQL server with the same data (1,000,000 clients)..."
  "$build/bin/demodb" --quiet --database "$pg_url" --clients 1000000 --quotes 0 --branches 10000 --seed 1
fi

"$build/bin/bench_lookups" --database "sqlite:$db" --postgres "$pg_url"
"$build/bin/bench_selection" --database "sqlite:$db"
"$build/bin/bench_selection" --database "$pg_url"
"$build/bin/bench_report" --database "sqlite:$quotes_big" --small "sqlite:$quotes_small" \
  --reports "$PWD/demo/reports" --backoffice "$build/bin/backoffice" --huge "sqlite:$quotes_huge"
"$build/bin/bench_export" --database "sqlite:$quotes_big" --reports "$PWD/demo/reports"
if [ -x "$build/bin/bench_screen" ]; then
  "$build/bin/bench_screen"
fi
"$build/bin/bench_search"
bash bench/demodb.sh "$build"
