#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests, which ./test.sh
# builds, nor the benchmarks, scripts/bench.sh), and starts the administration
# program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh --programs
build_dir="${VELMAR_BUILD_DIR:-build}"
# A data folder without events gets the demo event (Demo.TMR) and the timing
# desk's profile with its defaults; nothing that exists is replaced.
if [ -x "$build_dir/bin/VmEntry" ]; then
  "$build_dir/bin/VmEntry" --prepare-demo
fi
for program in VmAdmin VmEntry; do
  if [ -x "$build_dir/bin/$program" ]; then
    exec "$build_dir/bin/$program" "$@"
  fi
done
echo "Built. No program to start yet."
