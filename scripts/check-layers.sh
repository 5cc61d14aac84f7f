#!/usr/bin/env bash
# The layering check of the source tree: no include or link cycle between
# folders, no QtWidgets outside the window folders, the SQL executor only in
# the data layer (and the files still listed in scripts/layering-pending.txt).
# The rules and their explanation are in scripts/check_layers.py; ./test.sh
# runs this check through ctest (test "layering_check").
set -euo pipefail
exec python3 "$(dirname "$0")/check_layers.py" "$@"
