# What the scripts of the private test servers share (sourced, not run).

# find_bin <name>...: the full path of the first of the programs found, on
# the search path or in the system's program folders.
find_bin() {
  for b in "$@"; do
    if command -v "$b" >/dev/null 2>&1; then command -v "$b"; return 0; fi
    for p in /usr/sbin /usr/bin /usr/local/sbin; do
      if [ -x "$p/$b" ]; then echo "$p/$b"; return 0; fi
    done
  done
  return 1
}

# is_started_server <pid> <word>: true when the process's command line holds
# <word> as one of its words (the server's own data folder or configuration):
# a pid file left behind may name any process by now.
is_started_server() {
  local pid="$1" word="$2" line
  [ -r "/proc/$pid/cmdline" ] || return 1
  line="$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" || return 1
  case " $line " in *" $word "*) return 0 ;; esac
  return 1
}

# stop_started_server <pidfile> <word>: stops the server the pid file names
# when it is the one started with <word>, waits until it has gone and
# removes the pid file.
stop_started_server() {
  local pidfile="$1" word="$2" pid
  [ -f "$pidfile" ] || return 0
  pid="$(cat "$pidfile" 2>/dev/null || true)"
  case "$pid" in ''|*[!0-9]*) pid="" ;; esac
  if [ -n "$pid" ] && is_started_server "$pid" "$word"; then
    kill "$pid" 2>/dev/null || true
    # Until it has gone (it was ours when signalled).
    for _ in $(seq 1 100); do
      is_started_server "$pid" "$word" || break
      sleep 0.1
    done
    if is_started_server "$pid" "$word"; then kill -9 "$pid" 2>/dev/null || true; fi
  fi
  rm -f "$pidfile"
}
