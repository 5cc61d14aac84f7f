#!/usr/bin/env bash
# Configures and builds the suite into build/ (or $VELMAR_BUILD_DIR).
#   scripts/build.sh            every target: programs, tools, tests (the benchmarks
#                               with -DVELMAR_BUILD_BENCH=ON; scripts/bench.sh)
#   scripts/build.sh --programs the programs and the data files they read only
#   scripts/build.sh <target>.. the named targets
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELMAR_BUILD_DIR:-build}"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# VELMAR_PCH=OFF: a build folder configured here without precompiled
# headers (CI's build: a file leaning on what only they bring in stops it).
# Read when the folder is first configured; `cmake -B build -DVELMAR_PCH=...`
# changes an existing one.
# VELMAR_WERROR=ON: a compiler warning stops the build (CI's build), read
# the same way.
# The compiler: Clang where it is installed (scripts/install-deps.sh installs
# it), which builds the suite in about a fifth less processor time than
# GCC, chiefly because its precompiled headers hold the templates the Qt
# headers' inline code uses, made once, where GCC makes them again in every
# file. CC and CXX name another, e.g. CC=gcc CXX=g++ for GCC; read, as the
# two below, when the folder is first configured.
options=()
if [ -z "${CC:-}" ] && [ -z "${CXX:-}" ] && command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1; then
  options+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
if [ -n "${VELMAR_PCH:-}" ]; then options+=("-DVELMAR_PCH=$VELMAR_PCH"); fi
if [ -n "${VELMAR_WERROR:-}" ]; then options+=("-DVELMAR_WERROR=$VELMAR_WERROR"); fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
fi
# What a user runs: the programs and companion tools, and the build tools' output they read
# beside themselves (base event files, master database, control and template
# files). Tests are left to ./test.sh, benchmarks to scripts/bench.sh.
programs=(VmAdmin VmEntry VmKas VmAnnounce VmLive VmStartAnnounce VmTimer VmUtils VmUpdateSwap velmar_basefiles velmar_datafiles)
targets=()
if [ "${1:-}" = "--programs" ]; then
  targets=("${programs[@]}")
  shift
fi
targets+=("$@")
# Compiler-cache entries are keyed by paths relative to the checkout, so
# several checkouts of the suite share them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
export VELMAR_BUILD_JOBS="${VELMAR_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"
jobs="$VELMAR_BUILD_JOBS"
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$build_dir" --parallel "$jobs" --target "${targets[@]}"
else
  cmake --build "$build_dir" --parallel "$jobs"
fi
