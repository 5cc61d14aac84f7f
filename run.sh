#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
build_dir="${VELMAR_BUILD_DIR:-build}"
# Until the administration program exists, the timing desk gets a profile with
# its defaults and a demo event to open when the data folder has none.
if [ -x "$build_dir/bin/VmEntry" ] && [ ! -x "$build_dir/bin/VmAdmin" ]; then
  "$build_dir/bin/VmEntry" --prepare-demo
fi
for program in VmAdmin VmEntry; do
  if [ -x "$build_dir/bin/$program" ]; then
    exec "$build_dir/bin/$program" "$@"
  fi
done
echo "Built. No program to start yet."
