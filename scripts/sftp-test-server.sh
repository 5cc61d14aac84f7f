#!/usr/bin/env bash
# A private SFTP server for the tests (Debian's openssh-server): its own
# configuration, host key and user key, 127.0.0.1 only, a free port, run as
# the user running the tests (no root needed, never the system's sshd).
#   sftp-test-server.sh start <dir>   makes the keys (once) and starts it
#   sftp-test-server.sh stop <dir>    stops it (only the server started with
#                                      this <dir>)
# After start, <dir> holds:
#   port             the port it listens on
#   user             the account to log in as (the user running the tests)
#   user_key         the private key it accepts (key log-in only: a password
#                    log-in needs root to read the system's passwords)
#   stranger_key     a private key it refuses
#   host_key.pub     its host key
#   other_key.pub    a host key of the same kind that is not its own
#   site/            the folder a log-in starts in (relative paths land here)
set -euo pipefail
umask 077
cmd="${1:-}"
dir="${2:-}"
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop <dir>" >&2
  exit 2
fi
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
chmod 700 "$dir"
config="$dir/sshd_config"

# shellcheck source=test-server-lib.sh
. "$(dirname "$0")/test-server-lib.sh"

stop_server() {
  stop_started_server "$dir/sshd.pid" "$config"
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

key() {
  [ -f "$dir/$1" ] || ssh-keygen -q -t ed25519 -N '' -C "velmar-test-$1" -f "$dir/$1"
}

case "$cmd" in
  start)
    sshd="$(find_bin sshd)" || { echo "sshd is not installed (Debian package openssh-server)" >&2; exit 1; }
    command -v ssh-keygen >/dev/null || { echo "ssh-keygen is not installed (openssh-client)" >&2; exit 1; }
    stop_server
    key host_key
    key other_key
    key user_key
    key stranger_key
    cp "$dir/user_key.pub" "$dir/authorized_keys"
    # Each run starts with an empty site.
    rm -rf "$dir/site"
    mkdir -p "$dir/site"
    user="$(id -un)"
    echo "$user" >"$dir/user"
    port="$(free_port)"
    echo "$port" >"$dir/port"
    cat >"$config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $dir/host_key
PidFile $dir/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
AllowUsers $user
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
StrictModes no
UsePAM no
X11Forwarding no
AllowTcpForwarding no
PermitTTY no
subsystem sftp internal-sftp
ForceCommand internal-sftp -d $dir/site
EOF
    # Run as root, sshd wants its privilege separation folder.
    if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then mkdir -p /run/sshd && chmod 755 /run/sshd; fi
    "$sshd" -t -f "$config"
    "$sshd" -f "$config" -E "$dir/sshd.log"
    for _ in $(seq 1 100); do
      if python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 0.2)' "$port" 2>/dev/null; then
        exit 0
      fi
      sleep 0.1
    done
    echo "the test SFTP server did not start; its log:" >&2
    cat "$dir/sshd.log" >&2 || true
    stop_server
    exit 1
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: $0 start|stop <dir>" >&2
    exit 2
    ;;
esac
