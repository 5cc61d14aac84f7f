#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer (leak checking included) and
# UndefinedBehaviorSanitizer into its own folder, build-asan/ (or
# $VELMAR_SANITIZE_BUILD_DIR), and runs every test through ctest there, on
# SQLite and MariaDB alike. Any sanitizer report fails the test it came from,
# and the run: the reports of every program are printed at its end.
#
#   scripts/sanitize.sh                 build everything, run every test
#   scripts/sanitize.sh -R <regex> ...  build everything, run the tests ctest selects
#   scripts/sanitize.sh --build-only    build only
#
# VELMAR_BUILD_JOBS caps the compile jobs, VELMAR_TEST_JOBS the tests run at
# once (both default to the number of cores). The build has as many steps as
# the normal one, each slower, and each test runs several times slower.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir="${VELMAR_SANITIZE_BUILD_DIR:-build-asan}"
sanitizers="${VELMAR_SANITIZE:-address,undefined}"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

# What the sanitizers do on a report: stop the program with a stack trace
# (the test fails), and check for leaks when it ends. The suppressions name
# only libraries outside the suite, each with its reason. Every report, of a
# test or of a program a test starts (a desk, VmEntry, a tool), is written to
# a file of its own in $build_dir/sanitizer-reports (report.<pid>), so that
# one in a program whose end a test does not look at (a desk it kills) is
# seen as well: the run fails when any is there, and prints them.
supp="$root/scripts/sanitize"
case "$build_dir" in
  /*) reports="$build_dir/sanitizer-reports" ;;
  *) reports="$root/$build_dir/sanitizer-reports" ;;
esac
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:print_summary=1}:log_path=$reports/report"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:print_summary=1:suppressions=$supp/ubsan.supp}:log_path=$reports/report"
export LSAN_OPTIONS="${LSAN_OPTIONS:-print_suppressions=0:suppressions=$supp/lsan.supp}"
export QT_QPA_PLATFORM=offscreen
# The desks start about ten times slower sanitized: the kill tests kill 30
# of them in turn instead of 100 or 200, so that the tests keep within their
# time; each round takes the same paths.
export VELMAR_DESK_KILL_ROUNDS="${VELMAR_DESK_KILL_ROUNDS:-30}"

# The sanitized objects go to a compiler cache of their own, so that they do
# not push the normal build's entries out of the shared one.
if [ -z "${CCACHE_DIR:-}" ]; then
  export CCACHE_DIR="${VELMAR_SANITIZE_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache-sanitize}"
fi

# The benchmarks are not tests: the sanitized build does not compile them
# (CMakeLists.txt). -O1 with line tables only (-g1: functions, files
# and lines in the reports' stack traces) compiles in far less time than -O2
# -g with the sanitizers' checks.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DVELMAR_SANITIZE="$sanitizers"
fi
VELMAR_BUILD_DIR="$build_dir" ./scripts/build.sh
if [ "${1:-}" = "--build-only" ]; then
  exit 0
fi
jobs="${VELMAR_TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}"
rm -rf "$reports"
mkdir -p "$reports"
status=0
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" "$@" || status=$?
found=$(find "$reports" -type f | sort)
if [ -n "$found" ]; then
  for f in $found; do
    echo "=== sanitizer report $f"
    cat "$f"
  done
  echo "sanitize.sh: $(echo "$found" | wc -l) sanitizer report(s) in $reports" >&2
  exit 1
fi
echo "sanitize.sh: no sanitizer report"
exit $status
