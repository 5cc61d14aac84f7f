#!/usr/bin/env bash
# A private MariaDB server for the tests: its own data folder, 127.0.0.1 only,
# a free port, never the system's server.
#   mariadb-test-server.sh start <dir> [port]
#                                         initialises (once) and starts it
#                                         (on `port` when given: a test that
#                                         stops its own server and starts it
#                                         again where its clients look)
#   mariadb-test-server.sh stop <dir>    stops it (only the server started
#                                         with this <dir>)
#   mariadb-test-server.sh check <dir>   fails unless root is refused without
#                                         a password over TCP and, for other
#                                         users, over the socket
# After start, <dir>/port holds the port and <dir>/run/sock the socket. The
# test user "velmar" (a random password from the system's random source, in
# <dir>/password, owner-only, kept when the server is started again) may
# create databases.
#
# Nobody else can use it: <dir> and <dir>/run are entered only by the user
# that runs the tests, root logs in only through the socket and only as the
# system's root (unix_socket), there is no root or anonymous account for TCP,
# and statements that read or write files are confined to <dir>/files.
set -euo pipefail
umask 077
cmd="${1:-}"
dir="${2:-}"
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|check <dir>" >&2
  exit 2
fi
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
chmod 700 "$dir"
data="$dir/data"
run="$dir/run"
files="$dir/files"
# The account that sets the server up: the system user running this script,
# through the socket only (root when run as root).
admin="$(id -un)"

# shellcheck source=test-server-lib.sh
. "$(dirname "$0")/test-server-lib.sh"

stop_server() {
  stop_started_server "$dir/pid" "--datadir=$data"
}

check_root_refused() {
  local client port failed=0
  client="$(find_bin mariadb mysql)" || { echo "the mariadb client is not installed" >&2; exit 1; }
  port="$(cat "$dir/port" 2>/dev/null || true)"
  [ -n "$port" ] || { echo "the test server is not running" >&2; exit 1; }
  if "$client" --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -uroot -e "SELECT 1" >/dev/null 2>&1; then
    echo "FAIL: root without a password over TCP was let in" >&2; failed=1
  else
    echo "ok: root without a password over TCP 127.0.0.1:$port refused"
  fi
  if "$client" --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -u "" -e "SELECT 1" >/dev/null 2>&1; then
    echo "FAIL: an anonymous user over TCP was let in" >&2; failed=1
  else
    echo "ok: an anonymous user over TCP refused"
  fi
  if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1; then
    # Another local user (nobody) through the socket.
    if setpriv --reuid=65534 --regid=65534 --clear-groups "$client" --no-defaults --socket="$run/sock" -uroot \
        -e "SELECT 1" >/dev/null 2>&1; then
      echo "FAIL: root over the socket was let in for another user" >&2; failed=1
    else
      echo "ok: root over the socket refused for another user (uid 65534)"
    fi
  fi
  local priv
  priv="$("$client" --no-defaults --socket="$run/sock" -u"$admin" -N -e "SELECT @@secure_file_priv" 2>/dev/null || true)"
  if [ "${priv%/}" != "$files" ]; then
    echo "FAIL: file statements are not confined to $files (secure_file_priv=$priv)" >&2; failed=1
  else
    echo "ok: secure_file_priv=$priv"
  fi
  exit "$failed"
}

case "$cmd" in
  stop)
    stop_server
    exit 0
    ;;
  check)
    check_root_refused
    ;;
  start)
    ;;
  *)
    echo "usage: $0 start|stop|check <dir>" >&2
    exit 2
    ;;
esac

stop_server
mariadbd="$(find_bin mariadbd mysqld)" || { echo "MariaDB server binaries are not installed (mariadb-server)" >&2; exit 1; }
installdb="$(find_bin mariadb-install-db mysql_install_db)" || { echo "mariadb-install-db is not installed" >&2; exit 1; }
client="$(find_bin mariadb mysql)" || { echo "the mariadb client is not installed" >&2; exit 1; }

user_args=()
socket_user=()
if [ "$(id -u)" -eq 0 ]; then user_args=(--user=root); else socket_user=(--auth-root-socket-user="$admin"); fi

# The server's temporary tables in a folder of its own: several servers set
# up at once in the system's /tmp met each other's (and other programs')
# clean-ups there, and a set-up then failed on a table it had just made.
tmp="$dir/tmp"
mkdir -p "$tmp"
chmod 700 "$tmp"
if [ ! -d "$data/mysql" ]; then
  rm -rf "$data"
  mkdir -p "$data"
  "$installdb" --no-defaults --datadir="$data" --tmpdir="$tmp" "${user_args[@]}" \
    --auth-root-authentication-method=socket "${socket_user[@]}" --lower-case-table-names=1 \
    --skip-test-db >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
fi
mkdir -p "$run" "$files"
chmod 700 "$run" "$files"

port="${3:-}"
case "$port" in *[!0-9]*) echo "not a port: $port" >&2; exit 2 ;; esac
if [ -z "$port" ]; then
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')"
fi
rm -f "$dir/sock" "$run/sock"
"$mariadbd" --no-defaults --datadir="$data" --tmpdir="$tmp" "${user_args[@]}" --socket="$run/sock" \
  --secure-file-priv="$files" \
  --port="$port" --bind-address=127.0.0.1 --lower-case-table-names=1 --pid-file="$dir/pid" \
  --skip-name-resolve --innodb-buffer-pool-size=64M --innodb-log-file-size=16M \
  --innodb-flush-log-at-trx-commit=2 --innodb-file-per-table=0 --innodb-doublewrite=0 \
  --log-error="$dir/error.log" >/dev/null 2>&1 &

for _ in $(seq 1 300); do
  if "$client" --no-defaults --socket="$run/sock" -u"$admin" -e "SELECT 1" >/dev/null 2>&1; then
    password="$(cat "$dir/password" 2>/dev/null || true)"
    case "$password" in ''|*[!0-9a-f]*) password="$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')" ;; esac
    # Root: the system's root through the socket only; no root or anonymous
    # account for any other host (a data folder made by an older script
    # had them).
    "$client" --no-defaults --socket="$run/sock" -u"$admin" <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED VIA unix_socket;
DELETE FROM mysql.global_priv WHERE (User = 'root' AND Host <> 'localhost') OR User = '';
DELETE FROM mysql.proxies_priv WHERE User = '';
FLUSH PRIVILEGES;
CREATE USER IF NOT EXISTS 'velmar'@'127.0.0.1' IDENTIFIED BY '$password';
ALTER USER 'velmar'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER IF NOT EXISTS 'velmar'@'localhost' IDENTIFIED BY '$password';
ALTER USER 'velmar'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'velmar'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'velmar'@'localhost';
FLUSH PRIVILEGES;
SQL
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
