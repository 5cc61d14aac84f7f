#!/usr/bin/env bash
# A private MariaDB server for the tests: its own data folder, 127.0.0.1 only,
# a free port, never the system's server.
#   mariadb-test-server.sh start <dir>   initialises (once) and starts it
#   mariadb-test-server.sh stop <dir>    stops it
# After start, <dir>/port holds the port and <dir>/sock the socket. The test
# user "velmar" (password in <dir>/password) may create databases.
set -euo pipefail
cmd="${1:-}"
dir="${2:-}"
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop <dir>" >&2
  exit 2
fi
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
data="$dir/data"

find_bin() {
  for b in "$@"; do
    if command -v "$b" >/dev/null 2>&1; then command -v "$b"; return 0; fi
    for p in /usr/sbin /usr/bin /usr/local/sbin; do
      if [ -x "$p/$b" ]; then echo "$p/$b"; return 0; fi
    done
  done
  return 1
}

stop_server() {
  if [ -f "$dir/pid" ]; then
    pid="$(cat "$dir/pid" 2>/dev/null || true)"
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/pid"
  fi
}

case "$cmd" in
  stop)
    stop_server
    exit 0
    ;;
  start)
    ;;
  *)
    echo "usage: $0 start|stop <dir>" >&2
    exit 2
    ;;
esac

stop_server
mariadbd="$(find_bin mariadbd mysqld)" || { echo "MariaDB server binaries are not installed (mariadb-server)" >&2; exit 1; }
installdb="$(find_bin mariadb-install-db mysql_install_db)" || { echo "mariadb-install-db is not installed" >&2; exit 1; }
client="$(find_bin mariadb mysql)" || { echo "the mariadb client is not installed" >&2; exit 1; }

user_args=()
if [ "$(id -u)" -eq 0 ]; then user_args=(--user=root); fi

if [ ! -d "$data/mysql" ]; then
  rm -rf "$data"
  mkdir -p "$data"
  "$installdb" --no-defaults --datadir="$data" "${user_args[@]}" \
    --auth-root-authentication-method=normal --lower-case-table-names=1 \
    --skip-test-db >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
fi

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')"
rm -f "$dir/sock"
"$mariadbd" --no-defaults --datadir="$data" "${user_args[@]}" --socket="$dir/sock" \
  --port="$port" --bind-address=127.0.0.1 --lower-case-table-names=1 --pid-file="$dir/pid" \
  --skip-name-resolve --innodb-buffer-pool-size=64M --innodb-log-file-size=16M \
  --innodb-flush-log-at-trx-commit=2 --innodb-file-per-table=0 --innodb-doublewrite=0 \
  --log-error="$dir/error.log" >/dev/null 2>&1 &

for _ in $(seq 1 300); do
  if "$client" --no-defaults --socket="$dir/sock" -uroot -e "SELECT 1" >/dev/null 2>&1; then
    password="velmar-test-$(date +%s)"
    "$client" --no-defaults --socket="$dir/sock" -uroot <<SQL
CREATE USER IF NOT EXISTS 'velmar'@'127.0.0.1' IDENTIFIED BY '$password';
ALTER USER 'velmar'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER IF NOT EXISTS 'velmar'@'localhost' IDENTIFIED BY '$password';
ALTER USER 'velmar'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'velmar'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'velmar'@'localhost';
FLUSH PRIVILEGES;
SQL
    umask 077
    echo "$password" >"$dir/password"
    echo "$port" >"$dir/port"
    echo "MariaDB test server on 127.0.0.1:$port"
    exit 0
  fi
  sleep 0.1
done
echo "MariaDB test server did not start; its log:" >&2
tail -n 30 "$dir/error.log" >&2 || true
stop_server
exit 1
