#!/bin/sh
# The results site away for a minute (or $1 seconds) while the timing desk
# stores runs and VmLive keeps publishing: prints how long after the site's
# return every page VmLive wrote is on it, as written (the goal: 5 s).
# Runs VmLive's end-to-end test on SQLite with the longer outage; needs the
# test programs built (./test.sh or scripts/build.sh live_logic_tests
# velmar_recording_desk) and Debian's python3-pyftpdlib.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${VELMAR_BIN:-$here/build/bin}
VELMAR_SITE_OUTAGE_SECONDS=${1:-60} QT_QPA_PLATFORM=offscreen \
  "$bin/live_logic_tests" --gtest_filter='*EveryPageIsOnTheSiteWithinFiveSecondsOfItsReturn/SQLite' \
  | grep -E 'site away|OK|FAILED|Failure|Expected|Which'
