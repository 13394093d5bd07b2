#!/usr/bin/env bash
# A private PostgreSQL server for the test run: its own data folder and socket under a temporary
# folder, a free port on 127.0.0.1, password authentication over TCP.
#   pg-test-server.sh start   prints the folder, and writes DIR/env with
#                             BACKOFFICE_TEST_PG_URL and PGPASSFILE for the tests
#   pg-test-server.sh stop DIR     stops the server and removes the folder
#   pg-test-server.sh halt DIR     stops the server and keeps the folder (tests of a lost server)
#   pg-test-server.sh resume DIR   starts a halted server again, on the same port
# PostgreSQL refuses to run as root: as root the server runs as the `postgres` system user.
set -euo pipefail

bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then bindir=$d; break; fi
done
if [ -z "$bindir" ]; then
  echo "pg-test-server: PostgreSQL server binaries not found (package postgresql)" >&2
  exit 1
fi

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

serve() {
  local dir=$1 port
  port=$(cat "$dir/port")
  as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -w -t 60 \
    -o "-p $port -k $dir/socket -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=100" \
    start >/dev/null || { cat "$dir/data/server.log" >&2; exit 1; }
}

own() {
  case "$1" in
    */backoffice-pg.*) ;;
    *) echo "pg-test-server: $1 is not a folder this script made" >&2; exit 1 ;;
  esac
}

start() {
  local dir port password
  dir=$(mktemp -d "${TMPDIR:-/tmp}/backoffice-pg.XXXXXX")
  chmod 755 "$dir"
  mkdir "$dir/data" "$dir/socket"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$dir/data" "$dir/socket"; fi
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  printf '%s\n' "$password" > "$dir/pwfile"
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir/pwfile"; fi
  chmod 600 "$dir/pwfile"
  as_server "$bindir/initdb" -D "$dir/data" -U backoffice --pwfile="$dir/pwfile" -E UTF8 --locale=C \
    --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$dir/pwfile"
  port=""
  for _ in $(seq 1 50); do
    p=$(( 20000 + RANDOM % 30000 ))
    if port_free "$p"; then port=$p; break; fi
  done
  [ -n "$port" ] || { echo "pg-test-server: no free port" >&2; exit 1; }
  echo "$port" > "$dir/port"
  serve "$dir"
  as_server "$bindir/psql" -h "$dir/socket" -p "$port" -U backoffice -d postgres -qAtc "CREATE DATABASE backoffice_test" >/dev/null
  printf '127.0.0.1:%s:*:backoffice:%s\n' "$port" "$password" > "$dir/pgpass"
  chmod 600 "$dir/pgpass"
  {
    echo "BACKOFFICE_TEST_PG_URL=postgresql://backoffice@127.0.0.1:$port/backoffice_test"
    echo "PGPASSFILE=$dir/pgpass"
  } > "$dir/env"
  echo "$dir"
}

halt() {
  local dir=${1:?usage: pg-test-server.sh halt DIR}
  own "$dir"
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
}

stop() {
  local dir=${1:?usage: pg-test-server.sh stop DIR}
  halt "$dir"
  rm -rf "$dir"
}

resume() {
  local dir=${1:?usage: pg-test-server.sh resume DIR}
  own "$dir"
  serve "$dir"
}

case "${1:-}" in
  start) start ;;
  stop) stop "${2:-}" ;;
  halt) halt "${2:-}" ;;
  resume) resume "${2:-}" ;;
  *) echo "usage: pg-test-server.sh start | stop DIR | halt DIR | resume DIR" >&2; exit 2 ;;
esac
