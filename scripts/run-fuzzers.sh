#!/usr/bin/env bash
# Builds the libFuzzer targets of the timer link (timer protocols, tree codes,
# drop-file lines, desk profile) with clang++ and runs each for a short,
# bounded time. Exits non-zero on a crash, hang or sanitizer report.
# Without clang++ it says so and exits 0.
#
#   scripts/run-fuzzers.sh [seconds per target, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds="${1:-10}"
cxx="${CLANGXX:-clang++}"
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "run-fuzzers: $cxx not found; fuzzing skipped"
  exit 0
fi
if ! pkg-config --exists Qt6Core; then
  echo "run-fuzzers: Qt6Core not found by pkg-config; fuzzing skipped"
  exit 0
fi
out="${VELMAR_FUZZ_DIR:-$root/build-fuzz}"
mkdir -p "$out"
read -r -a qt <<<"$(pkg-config --cflags --libs Qt6Core)"
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/common/timerlink" -I"$root/common")
common=("$root"/common/core/numformat*.cpp "$root/common/core/runtime.cpp" "$root/common/core/codepage.cpp"
  "$root/common/core/timerdigits.cpp")
tl="$root/common/timerlink"

declare -A sources=(
  [timerprotocol]="$tl/timerprotocol.cpp $tl/pairing.cpp $tl/timetext.cpp"
  [treeprotocol]="$tl/treeprotocol.cpp"
  [dropfile]="$tl/dropline.cpp $tl/timerprotocol.cpp $tl/timetext.cpp"
  [deskprofile]="$tl/desksettings.cpp"
)

status=0
for name in timerprotocol treeprotocol dropfile deskprofile; do
  bin="$out/${name}_fuzz"
  echo "run-fuzzers: building $name"
  # shellcheck disable=SC2086
  "$cxx" "${flags[@]}" "$tl/fuzz/${name}_fuzz.cpp" ${sources[$name]} "${common[@]}" "${qt[@]}" -o "$bin"
  corpus="$out/corpus-$name"
  mkdir -p "$corpus"
  echo "run-fuzzers: running $name for ${seconds}s"
  if ! (cd "$out" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$bin" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -artifact_prefix="$out/$name-" "$corpus" >"$out/$name.log" 2>&1); then
    echo "run-fuzzers: $name FAILED (see $out/$name.log)"
    tail -40 "$out/$name.log"
    status=1
  else
    echo "run-fuzzers: $name ok ($(grep -c '' "$out/$name.log") log lines)"
  fi
done
exit $status
