#!/usr/bin/env bash
# Builds the benchmark programs (bench/, left out of the default build) into
# build/ (or $VELMAR_BUILD_DIR) beside everything else, and runs one of them:
#   scripts/bench.sh                       builds every benchmark program
#   scripts/bench.sh <name> [argument...]  builds them and runs build/bin/<name>
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELMAR_BUILD_DIR:-build}"
./scripts/build.sh velmar_benchmarks
if [ $# -gt 0 ]; then
  name="$1"
  shift
  exec "$build_dir/bin/$name" "$@"
fi
