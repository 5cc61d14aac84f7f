#!/usr/bin/env bash
# Configures and builds the suite into build/ (or $VELMAR_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELMAR_BUILD_DIR:-build}"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Compiler-cache entries are keyed by paths relative to the checkout, so
# several checkouts of the suite share them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
jobs="${VELMAR_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake --build "$build_dir" --parallel "$jobs"
