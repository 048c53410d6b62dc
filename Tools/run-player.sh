#!/usr/bin/env bash
# Checks the player of a build folder (default build/dev): a short run on the boot sample data must
# exit 0 after a clean shutdown, print the banner and the engine start, and write one frame of the
# screen's size; each folder of the data that must not boot must end the player with its exact
# texts and status 1.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/dev}
player="$build/Host/Player/orvan-player"
sample_data="$build/Tools/SampleData/orvan-sample-data"
for program in "$player" "$sample_data"; do
  [ -x "$program" ] || { echo "run-player: $program is missing; build it first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "run-player: FAILED: $*" >&2; failures=$((failures + 1)); }

# The default device: 375 by 667 points at scale 2.
expected_size="750x1334"

png_size() {
  local bytes
  bytes=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' \n' ' ')
  read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$bytes"
  echo "$(( (w1 << 24) | (w2 << 16) | (w3 << 8) | w4 ))x$(( (h1 << 24) | (h2 << 16) | (h3 << 8) | h4 ))"
}

echo "== boot run"
"$sample_data" boot "$work/boot" >/dev/null
status=0
"$player" "$work/boot" --host-frames 10 --host-capture "$work/frames" --host-capture-frames last \
  >"$work/boot.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the boot run ended with status $status"
grep -q "Built from '" "$work/boot.log" || fail "no banner line in the boot run"
grep -q "Initialize engine version: " "$work/boot.log" || fail "no \"Initialize engine version:\" line in the boot run"
mapfile -t frames < <(find "$work/frames" -name '*.png' 2>/dev/null | sort)
if [ "${#frames[@]}" -ne 1 ]; then
  fail "expected one captured frame, found ${#frames[@]}"
elif [ "$(png_size "${frames[0]}")" != "$expected_size" ]; then
  fail "the frame is $(png_size "${frames[0]}"), not the screen's $expected_size"
fi
[ "$failures" -eq 0 ] || { cat "$work/boot.log" >&2; }

echo "== folders that must not boot"
"$sample_data" boot-negative "$work/negative" >/dev/null
manifest="$work/negative/manifest.tsv"
declare -A ran=()
while IFS=$'\t' read -r folder expected_status text; do
  [ -n "$folder" ] && [ "${folder:0:1}" != "#" ] || continue
  app="$work/negative/$folder"
  if [ -z "${ran[$folder]:-}" ]; then
    status=0
    "$player" "$app" --host-frames 10 >"$app.log" 2>&1 || status=$?
    ran[$folder]=$status
    [ "$status" -eq "$expected_status" ] || fail "$folder ended with status $status, not $expected_status"
  fi
  expected=$(printf '%b' "${text//\{DATA\}/$app/Data}")
  grep -qF -- "$(head -n1 <<<"$expected")" "$app.log" && [[ "$(cat "$app.log")" == *"$expected"* ]] ||
    fail "$folder did not print: $text"
done <"$manifest"
[ "${#ran[@]}" -gt 0 ] || fail "the manifest lists no folder"

if [ "$failures" -ne 0 ]; then
  echo "run-player: $failures check(s) failed" >&2
  exit 1
fi
echo "run-player: the boot run and ${#ran[@]} folders that must not boot behaved as expected"
