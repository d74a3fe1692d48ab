#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan) and runs each for a given time, a few
# at once. Usage: scripts/fuzz.sh [seconds per target] [target ...]
# Environment: FUZZ_BUILD (build folder, default build-fuzz), FUZZ_PARALLEL (targets at
# once, default 3). New inputs go to FUZZ_BUILD/corpus/<target>, crashes to
# FUZZ_BUILD/artifacts/<target>/, logs to FUZZ_BUILD/logs/<target>.log; the seed corpora
# in fuzz/corpus are only read.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
build=${FUZZ_BUILD:-build-fuzz}
parallel=${FUZZ_PARALLEL:-3}

FOLIVANT_FUZZ=1 scripts/install-deps.sh run
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DFOLIVANT_FUZZ=ON -DFOLIVANT_TESTS=OFF \
      -DFOLIVANT_BENCH=OFF >/dev/null
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(sed -n 's/^folivant_fuzz_target(\([a-z_]*\) .*/\1/p' fuzz/Targets.cmake)
fi
cmake --build "$build" -j"$parallel" --target "${targets[@]/#/fuzz_}" >"$build/build.log" || { tail -30 "$build/build.log"; exit 1; }

export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp UBSAN_OPTIONS=print_stacktrace=1
mkdir -p "$build/logs"
run_target() {
  local target=$1
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$build/artifacts/$target/")
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  if "$build/fuzz/fuzz_$target" "${options[@]}" "$build/corpus/$target" "fuzz/corpus/$target" \
       >"$build/logs/$target.log" 2>&1; then
    echo "$target: no failure ($(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$target.log"))"
  else
    echo "$target: FAILED, see $build/logs/$target.log and $build/artifacts/$target/"
    return 1
  fi
}

status=0
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
