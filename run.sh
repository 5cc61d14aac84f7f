#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
build_dir="${VELMAR_BUILD_DIR:-build}"
for program in VmAdmin VmEntry; do
  if [ -x "$build_dir/bin/$program" ]; then
    exec "$build_dir/bin/$program" "$@"
  fi
done
echo "Built. No program to start yet."
