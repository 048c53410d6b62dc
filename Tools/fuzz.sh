#!/usr/bin/env bash
# Builds the fuzz preset and runs its libFuzzer targets, seeded from the test fixtures' builders.
# Usage: Tools/fuzz.sh [TARGET|all] [SECONDS] [libFuzzer options...]
#   all (the default) runs every target for SECONDS (default 60), as many at once as there are
#   cores. Each target keeps its corpus in build/fuzz/corpus/TARGET; a crash, leak or hang is
#   written to build/fuzz/findings/TARGET/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source Tools/build-env.sh

which=${1:-all}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
extra=("$@")

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
out=build/fuzz/fuzz
mapfile -t targets < "$out/targets.txt"
if [ "$which" != all ]; then
  printf '%s\n' "${targets[@]}" | grep -qx "$which" || { echo "no fuzz target $which (have: ${targets[*]})" >&2; exit 2; }
  targets=("$which")
fi

rm -rf "$out/seeds"
"$out/FuzzSeeds" "$out/seeds"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_one() {
  local target=$1 corpus=build/fuzz/corpus/$1 findings=build/fuzz/findings/$1
  mkdir -p "$corpus" "$findings" "$out/seeds/$target"
  rm -f "$findings"/*
  local rc=0
  "$out/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" ${extra[@]+"${extra[@]}"} "$corpus" "$out/seeds/$target" >"build/fuzz/$target.log" 2>&1 || rc=$?
  # Fork mode (-fork=N -ignore_crashes=1 ...) keeps going after a finding and exits 0: the
  # findings folder is what counts.
  local runs
  runs=$(grep -oE '^#[0-9]+' "build/fuzz/$target.log" | tail -n 1 | tr -d '#')
  if [ $rc -eq 0 ] && [ -z "$(ls -A "$findings")" ]; then
    echo "$target: ${runs:-?} runs in $seconds s, corpus $(ls "$corpus" | wc -l) inputs, no finding"
  else
    echo "$target: FINDING (exit $rc; log: build/fuzz/$target.log; inputs: $findings/)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "build/fuzz/$target.log" | sort | uniq -c | head -8
    return 1
  fi
}

export out seconds
export -f run_one
# Extra options reach each run through the environment, one per line.
export FUZZ_EXTRA=$(printf '%s\n' "${extra[@]}")
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'extra=(); [ -z "$FUZZ_EXTRA" ] || mapfile -t extra <<<"$FUZZ_EXTRA"; run_one {}'
