#!/usr/bin/env bash
# Installs what is missing, builds every target of the default build
# (programs, tools, tests; not the benchmarks: scripts/bench.sh), and runs
# every test (SQLite and MariaDB).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
build_dir="${VELMAR_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" "$@"
