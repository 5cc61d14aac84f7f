#!/usr/bin/env bash
# Builds the benchmark programs (bench/, left out of the default build) into
# build/ (or $VELMAR_BUILD_DIR) beside everything else, with the base event
# files and data files they copy, and runs them:
#   scripts/bench.sh                       builds every benchmark program
#   scripts/bench.sh <name> [argument...]  builds them and runs build/bin/<name>
#   scripts/bench.sh --all                 runs every benchmark once, in turn, and
#                                          prints one table of its held ratios (both
#                                          figures, the ratio, the limit, the verdict),
#                                          goals and checks; exits 1 when one is over
#                                          its limit or failed
#   scripts/bench.sh --selfcheck [name...] runs each benchmark (or those named)
#                                          briefly with a sleep planted in its timed
#                                          part, and exits 1 unless every one of them
#                                          that holds a limit then fails
# Each program's output is kept in build/bench-logs/<name>.log (--all) or
# build/bench-logs/<name>.selfcheck.log (--selfcheck). VELMAR_BENCH_NO_BUILD=1
# runs what is built without building (the self-check tests of a build
# configured with -DVELMAR_BUILD_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELMAR_BUILD_DIR:-build}"
if [ -z "${VELMAR_BENCH_NO_BUILD:-}" ]; then
  ./scripts/build.sh velmar_benchmarks velmar_basefiles velmar_datafiles
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# Every benchmark program, in the order --all runs them.
benchmarks=(admin_bench announce_bench backlog_bench checkin_bench csvexport_bench entrants_bench export_bench
  grids_bench htmlresults_bench import_bench intake_bench live_bench master_bench recording_bench reports_bench
  scoring_bench seasonpoints_bench sheets_bench standings_bench twolane_bench timerline_bench)

# What --selfcheck plants in each: the sleep (ms), more than the program's
# limits leave room for, and the arguments of a brief run (the benchmarks of
# one held ratio, one repetition). timerline_bench holds no ratio: a sleep
# past its ten seconds' wait for the page makes its run fail.
selfcheck_plan() {
  case "$1" in
    backlog_bench) echo "15000 --benchmark_repetitions=1 --benchmark_filter=^BM_Backlog" ;;
    intake_bench) echo "5000 --benchmark_repetitions=1 --benchmark_filter=^BM_Backlog" ;;
    export_bench) echo "5000 --benchmark_repetitions=1" ;;
    # Their floors take 60 to 200 ms, more under load: 200 ms left them
    # within their 3 at a load of 12.
    csvexport_bench | htmlresults_bench) echo "2000 --benchmark_repetitions=1" ;;
    recording_bench | twolane_bench) echo "5 --benchmark_repetitions=1 --benchmark_filter=^BM_InTurns/" ;;
    scoring_bench | import_bench | reports_bench)
      echo "1000 --benchmark_repetitions=1" ;;
    # Its floor takes half a second, and three times that is its limit.
    seasonpoints_bench) echo "3000 --benchmark_repetitions=1" ;;
    timerline_bench) echo "11000 --runs=1 250" ;;
    *) echo "200 --benchmark_repetitions=1" ;;
  esac
}

# timerline_bench needs a local FTP site (python3-pyftpdlib), served by the
# system's Python as the tests' support does.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
runnable() {
  if [ "$1" = timerline_bench ] && ! "$python" -c "import pyftpdlib" 2>/dev/null; then
    return 1
  fi
  [ -x "$build_dir/bin/$1" ]
}

plain() { sed 's/\x1b\[[0-9;]*m//g' "$1"; }

logs="$build_dir/bench-logs"

if [ "${1:-}" = "--all" ]; then
  mkdir -p "$logs"
  table="$logs/table.txt"
  : >"$table"
  status=0
  for name in "${benchmarks[@]}"; do
    if ! runnable "$name"; then
      echo "$name | - | - | - | - | - | not run (not built, or no python3-pyftpdlib)" >>"$table"
      status=1
      continue
    fi
    echo "== $name" >&2
    # What the build and the last benchmark left to write goes to the disk
    # first, so that it does not land in this one's durable commits.
    sync
    rc=0
    "$build_dir/bin/$name" >"$logs/$name.log" 2>&1 || rc=$?
    lines=$(plain "$logs/$name.log" | grep -E '^(held|goal|check) \|' || true)
    if [ -n "$lines" ]; then
      printf '%s\n' "$lines" | sed "s/^/$name | /" >>"$table"
    fi
    if [ "$rc" -ne 0 ]; then
      status=1
      if ! grep -qE '(OVER|FAILED)' <<<"$lines"; then
        echo "$name | - | - | - | - | - | FAILED: exit status $rc ($logs/$name.log)" >>"$table"
      fi
    fi
  done
  # program | kind | ratio | measured | floor | ratio | limit | verdict
  awk -F' [|] ' 'BEGIN { printf "%-18s %-6s %-58s %16s %16s %7s %7s  %s\n", "program", "kind", "ratio or check", "measured", "floor", "ratio", "limit", "verdict" }
    NF >= 8 { printf "%-18s %-6s %-58s %16s %16s %7s %7s  %s\n", $1, $2, $3, $4, $5, $6, $7, $8; next }
    NF >= 4 && $2 == "check" { printf "%-18s %-6s %-58s %16s %16s %7s %7s  %s\n", $1, $2, $3, "", "", "", "", $4; next }
    { printf "%-18s %-6s %-58s %16s %16s %7s %7s  %s\n", $1, "", "", "", "", "", "", $NF }' "$table"
  if [ "$status" -eq 0 ]; then
    echo "every held ratio within its limit, every check passed (logs in $logs)"
  else
    echo "over a limit or failed: see the table and the logs in $logs"
  fi
  exit "$status"
fi

if [ "${1:-}" = "--selfcheck" ]; then
  shift
  mkdir -p "$logs"
  names=("$@")
  if [ ${#names[@]} -eq 0 ]; then names=("${benchmarks[@]}"); fi
  status=0
  for name in "${names[@]}"; do
    if ! runnable "$name"; then
      echo "$name: not run (not built, or no python3-pyftpdlib)"
      status=1
      continue
    fi
    read -r sleep_ms args <<<"$(selfcheck_plan "$name")"
    log="$logs/$name.selfcheck.log"
    rc=0
    # shellcheck disable=SC2086
    VELMAR_BENCH_PLANT_SLEEP_MS="$sleep_ms" "$build_dir/bin/$name" $args >"$log" 2>&1 || rc=$?
    out=$(plain "$log")
    if [ "$rc" -ne 0 ] && grep -qE '^(held|check) \|.*(OVER|FAILED)' <<<"$out"; then
      echo "$name: fails with a ${sleep_ms} ms sleep planted (exit status $rc): $(grep -E '^over its limit' <<<"$out" | head -1)"
    elif [ "$rc" -eq 0 ] && ! grep -qE '^(held|check) \|' <<<"$out" && grep -qE '^goal \|' <<<"$out"; then
      echo "$name: holds no limit (goals only), so no sleep can make it fail"
    else
      echo "$name: DID NOT FAIL with a ${sleep_ms} ms sleep planted (exit status $rc; $log)"
      status=1
    fi
  done
  exit "$status"
fi

if [ $# -gt 0 ]; then
  name="$1"
  shift
  exec "$build_dir/bin/$name" "$@"
fi
