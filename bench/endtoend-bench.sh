#!/bin/sh
# From the timer line to the page on the results site with the real
# programs: VmEntry timing from a timer and a barcode scanner on two serial
# lines (socat pseudo-terminals), VmLive polling the Announce rows and sending
# its pages to a local FTP site on 127.0.0.1, on an event of 1,000 entrants.
# Prints the median, 90th percentile and maximum from the timer line to the
# new time on the class page on the site, and the split (stored in the event,
# class page written in the web folder); exits 1 when a run never shows.
#   bench/endtoend-bench.sh [runs] [poll ms]   (100 runs, AnnouncePollInterval 250)
# Builds what it runs into build/ (or $VELMAR_BUILD_DIR; VELMAR_BENCH_NO_BUILD=1
# runs what is built). Needs socat and Debian's python3-pyftpdlib. Everything
# it makes is in one temporary folder, removed at the end, and every program
# it starts is stopped.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VELMAR_BUILD_DIR:-$here/build}
runs=${1:-100}
poll=${2:-250}
cd "$here"
if [ -z "${VELMAR_BENCH_NO_BUILD:-}" ]; then
  VELMAR_BUILD_DIR=$build_dir ./scripts/build.sh endtoend_driver endtoend_live VmEntry velmar_basefiles velmar_datafiles
fi
command -v socat >/dev/null 2>&1 || { echo "endtoend-bench: socat is missing" >&2; exit 1; }
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c "import pyftpdlib" 2>/dev/null || { echo "endtoend-bench: python3-pyftpdlib is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velmar-endtoend.XXXXXX")
pid=
finish() {
  # The driver stops what it started; should it have been stopped itself,
  # its process group (every program it started) goes with it.
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM -- "-$pid" 2>/dev/null || true
    sleep 1
    kill -KILL -- "-$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM
echo "load: $(uptime)"
# A process group of its own (setsid), so the clean-up above reaches every
# program in it.
TMPDIR=$work setsid "$build_dir/bin/endtoend_driver" --bin="$build_dir/bin" --runs="$runs" --poll="$poll" &
pid=$!
rc=0
wait "$pid" || rc=$?
pid=
echo "load: $(uptime)"
exit "$rc"
