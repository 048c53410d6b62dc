#!/usr/bin/env bash
# Checks the player of a build folder (default build/dev): a short run on the boot sample data, loose
# and packed into an archive, must exit 0 after a clean shutdown, print the banner and the engine
# start and no assertion failure or error, and write one frame of the screen's size; each folder of
# the data that must not boot must end the player with its exact texts and status 1; damaged copies
# of the level's data end with a documented status; two seeded runs of stage effects give the same frames, whose
# cells show what Tools/check-effects-frame.py reads in the stage's cell map.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/dev}
player="$build/Player/orvan-player"
sample_data="$build/Tools/SampleData/orvan-sample-data"
for program in "$player" "$sample_data"; do
  [ -x "$program" ] || { echo "run-player: $program is missing; build it first" >&2; exit 1; }
done

# In a sanitizer build the leak check at exit walks every thread's dynamic TLS. The TLS blocks
# that Mesa's driver allocates are sometimes recorded with a bogus range, and the walk then crashes
# (more often with more driver threads). Leaks are still checked; only that record is not kept.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
# The same deliberate leaks the sanitizer test preset suppresses (third-party libraries' own).
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(pwd)/Tools/sanitizers/lsan.supp:print_suppressions=0"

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

# Runs the player on one stage of the sample data and checks the run; extra arguments are lines the
# log must also hold.
check_boot_run() {
  local stage=$1
  shift
  echo "== $stage run"
  "$sample_data" "$stage" "$work/$stage" >/dev/null
  local status=0 log="$work/$stage.log" failures_before=$failures
  "$player" "$work/$stage" --host-frames 10 --host-capture "$work/$stage-frames" --host-capture-frames last \
    >"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the $stage run ended with status $status"
  for line in "Built from '" "Initialize engine version: " "$@"; do
    grep -qF -- "$line" "$log" || fail "the $stage run did not print \"$line\""
  done
  # A good run reports no programming error and logs no error.
  if grep -qE "Assertion failure|\b[Ee]rror\b|ERROR" "$log"; then
    fail "the $stage run printed an assertion failure or an error: $(grep -m1 -E "Assertion failure|\b[Ee]rror\b|ERROR" "$log")"
  fi
  # The scripting domain finds every managed core class and entry point it looks up by name.
  ! grep -qF "Unable to find" "$log" || fail "the $stage run missed a managed core class or method"
  local frames
  mapfile -t frames < <(find "$work/$stage-frames" -name '*.png' 2>/dev/null | sort)
  if [ "${#frames[@]}" -ne 1 ]; then
    fail "expected one captured frame of the $stage run, found ${#frames[@]}"
  elif [ "$(png_size "${frames[0]}")" != "$expected_size" ]; then
    fail "the $stage frame is $(png_size "${frames[0]}"), not the screen's $expected_size"
  fi
  [ "$failures" -eq "$failures_before" ] || cat "$log" >&2
}

check_boot_run boot
# boot.config asks start-up to wait for a debugger: the "Debug" alert shows its text, the host presses
# "Ok" and the player boots on. The native wait comes before the window and its graphics device.
check_boot_run boot-wait-native-debugger 'Alert "Debug": You can attach a native debugger now if you want'
alert_line=$(grep -nF 'You can attach a native debugger now' "$work/boot-wait-native-debugger.log" | head -n1 | cut -d: -f1)
renderer_line=$(grep -nF 'Renderer: ' "$work/boot-wait-native-debugger.log" | head -n1 | cut -d: -f1)
[ -n "$alert_line" ] && [ -n "$renderer_line" ] && [ "$alert_line" -lt "$renderer_line" ] ||
  fail "the native-debugger alert did not come before the graphics device"
check_boot_run boot-wait-managed-debugger 'Alert "Debug": You can attach a managed debugger now if you want'
# The same data packed into one archive boots the same way.
check_boot_run boot-archive "Loading player data from $work/boot-archive/Data/data.orvan3d"

echo "== folders that must not boot"
"$sample_data" boot-negative "$work/negative" >/dev/null
manifest="$work/negative/manifest.tsv"
declare -A ran=()
while IFS=$'\t' read -r folder expected_status text options; do
  [ -n "$folder" ] && [ "${folder:0:1}" != "#" ] || continue
  app="$work/negative/$folder"
  if [ -z "${ran[$folder]:-}" ]; then
    status=0
    # The options column holds blank-separated player options, split here on purpose.
    # shellcheck disable=SC2086
    "$player" "$app" --host-frames 10 ${options:-} >"$app.log" 2>&1 || status=$?
    ran[$folder]=$status
    [ "$status" -eq "$expected_status" ] || fail "$folder ended with status $status, not $expected_status"
  fi
  expected=$(printf '%b' "${text//\{DATA\}/$app/Data}")
  grep -qF -- "$(head -n1 <<<"$expected")" "$app.log" && [[ "$(cat "$app.log")" == *"$expected"* ]] ||
    fail "$folder did not print: $text"
done <"$manifest"
[ "${#ran[@]}" -gt 0 ] || fail "the manifest lists no folder"

# Folders with a damaged or missing first scene: each ends with its texts and status, and (in a
# sanitizer build) without a sanitizer report.
echo "== folders with a damaged first scene"
"$sample_data" boot-damaged "$work/damaged" >/dev/null
declare -A damaged_ran=()
while IFS=$'\t' read -r folder expected_status text; do
  [ -n "$folder" ] && [ "${folder:0:1}" != "#" ] || continue
  app="$work/damaged/$folder"
  if [ -z "${damaged_ran[$folder]:-}" ]; then
    status=0
    "$player" "$app" --host-frames 10 >"$app.log" 2>&1 || status=$?
    damaged_ran[$folder]=$status
    [ "$status" -eq "$expected_status" ] || fail "$folder ended with status $status, not $expected_status"
    ! grep -qE '^(==[0-9]+==ERROR|SUMMARY: [A-Za-z]+Sanitizer)|runtime error:' "$app.log" || fail "$folder ended with a sanitizer report"
  fi
  expected=$(printf '%b' "${text//\{DATA\}/$app/Data}")
  [[ "$(cat "$app.log")" == *"$expected"* ]] || fail "$folder did not print: $text"
done <"$work/damaged/manifest.tsv"
[ "${#damaged_ran[@]}" -gt 0 ] || fail "the damaged-scene manifest lists no folder"

# Stage camera-sprite for two frames: the captured frame shows the checker sprite's exact texels
# over the camera's clear colour.
echo "== camera-sprite run"
"$sample_data" camera-sprite "$work/sprite" >/dev/null
status=0
"$player" "$work/sprite" --host-frames 2 --host-capture "$work/sprite-frames" >"$work/sprite.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the camera-sprite run ended with status $status"
if [ -f "$work/sprite-frames/frame-000002.png" ]; then
  python3 Tools/check-sprite-frame.py "$work/sprite-frames/frame-000002.png" || fail "the camera-sprite frame is wrong"
else
  fail "the camera-sprite run captured no frame 2"
fi

# Stage effects twice with the same seed: every built effect in a cell of one grid. Its cell map names each
# cell's rectangle and either the exact colour its shader gives or that it animates; the two runs must give the
# same frames, and the logs no shader fault.
echo "== effects runs"
"$sample_data" effects "$work/effects" >/dev/null
for run in 1 2; do
  status=0
  "$player" "$work/effects" --host-seed 1 --host-frames 60 --host-capture "$work/effects-frames-$run" \
    --host-capture-frames 2,60 >"$work/effects-$run.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "effects run $run ended with status $status"
done
python3 Tools/check-effects-frame.py "$work/effects/effects-cells.tsv" "$work/effects-frames-1" "$work/effects-frames-2" \
  --log "$work/effects-1.log" --log "$work/effects-2.log" || fail "the effects frames are wrong"
if grep -qE "Assertion failure|\b[Ee]rror\b|ERROR|Exception" "$work/effects-1.log"; then
  fail "the effects run printed an error: $(grep -m1 -E "Assertion failure|\b[Ee]rror\b|ERROR|Exception" "$work/effects-1.log")"
fi

# Stage level played twice from its input script: the same frames byte for byte, and the same log but
# for what belongs to the process (its id, addresses, the GL context's handle, the unload's wall-clock
# cost); the log holds the level's trigger, joint-break, tap (the menu button's once) and pose lines, the reminder scheduled on the way to
# the background and the notification count on the way back, the first level's end and the next level read from its
# file and begun, and no error.
echo "== level runs"
"$sample_data" level "$work/level" >/dev/null
for run in 1 2; do
  status=0
  # Each run on a home of its own: the level saves its progress, which the next run would read back.
  "$player" "$work/level" --host-frames 330 --host-input "$work/level/input.jsonl" --host-seed 1 \
    --host-home "$work/level-home-$run" \
    --host-capture "$work/level-frames-$run" --host-capture-frames every:30 >"$work/level-$run.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "level run $run ended with status $status"
  sed -E -e 's/orvan-player\[[0-9]+:[0-9]+\]/orvan-player[PID:TID]/' -e 's/0x[0-9a-f]+/0xADDRESS/g' \
    -e 's/Context handle -?[0-9]+/Context handle HANDLE/' -e 's/UnloadTime: [0-9.]+ ms/UnloadTime: T ms/' \
    -e 's/Thread -> id: [0-9a-f]+ -> priority: -?[0-9]+/Thread -> id: ID -> priority: P/' \
    "$work/level-$run.log" >"$work/level-$run.facts"
done
cmp -s "$work/level-1.facts" "$work/level-2.facts" || fail "the two level runs wrote different logs: $(diff "$work/level-1.facts" "$work/level-2.facts" | head -5)"
level_frames=$(find "$work/level-frames-1" -name '*.png' 2>/dev/null | wc -l)
[ "$level_frames" -eq 11 ] || fail "expected 11 captured frames of the level run, found $level_frames"
diff -rq "$work/level-frames-1" "$work/level-frames-2" >/dev/null || fail "the two level runs wrote different frames"
for line in "Level: Box trigger enter" "Level: SpringWeight joint break" "Level: PulseTarget tap heard" \
  "Level: Box pose (" "camera size 8.0000" "Reminder notification scheduled" "Local notifications: 0" \
  "Flow: level end" "Loaded level Second from $work/level/Data/Raw/level_Second.json" "Flow: map focus (300.23, 0.20, 0.00)"; do
  grep -qF -- "$line" "$work/level-1.log" || fail "the level run did not print \"$line\""
done
# The menu button hears the tap on it and nothing of the press that slides off it.
menu_taps=$(grep -cF -- "Level: MenuButton tap heard" "$work/level-1.log" || true)
[ "$menu_taps" -eq 1 ] || fail "the level run's menu button heard $menu_taps taps, expected 1"
# The sound toggle hears the one tap on it; the music toggle none.
sound_taps=$(grep -cF -- "Level: SoundToggle tap heard" "$work/level-1.log" || true)
[ "$sound_taps" -eq 1 ] || fail "the level run's sound toggle heard $sound_taps taps, expected 1"
! grep -qF -- "Level: MusicToggle" "$work/level-1.log" || fail "the level run's music toggle heard a tap"
# The speed slider's knob, dragged across its whole steps, tells each of its six steps once, with its value.
slider_steps=$(grep -cE -- "Level: SpeedSlider value [1-6] at frame" "$work/level-1.log" || true)
[ "$slider_steps" -eq 6 ] || fail "the level run's speed slider told $slider_steps value changes, expected 6"
if grep -qE "Assertion failure|\b[Ee]rror\b|ERROR|Exception" "$work/level-1.log"; then
  fail "the level run printed an error: $(grep -m1 -E "Assertion failure|\b[Ee]rror\b|ERROR|Exception" "$work/level-1.log")"
fi

# Stage particles played twice for 3 s (its burst systems fire, die and repeat in that time): the same
# frames byte for byte, and no error. Besides every half second, the frames midway between show the
# burst row away from its systems' starts and ends; all of them show the collision row (rain on the floor,
# nothing through the bounce plane or the kill zone, the pusher held by the box it pushes, sparks where
# the firework died) and the velocity systems (the swirl's ring, the riser's climb).
echo "== particles runs"
"$sample_data" particles "$work/particles" >/dev/null
particles_capture=8,15,30,38,45,53,60,68,75,83,90
for run in 1 2; do
  status=0
  "$player" "$work/particles" --host-frames 90 --host-seed 1 --host-home "$work/particles-home-$run" \
    --host-capture "$work/particles-frames-$run" --host-capture-frames "$particles_capture" >"$work/particles-$run.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "particles run $run ended with status $status"
done
particles_frames=$(find "$work/particles-frames-1" -name '*.png' 2>/dev/null | wc -l)
[ "$particles_frames" -eq 11 ] || fail "expected 11 captured frames of the particles run, found $particles_frames"
diff -rq "$work/particles-frames-1" "$work/particles-frames-2" >/dev/null || fail "the two particles runs wrote different frames"
python3 Tools/check-particles-frame.py "$work/particles-frames-1/frame-000030.png" "$work/particles-frames-1/frame-000015.png" \
  "$work/particles-frames-1"/frame-*.png || fail "the particles frames are wrong"
# (Its script logs one managed exception on purpose: an offset SetParticles refuses.)
if grep -qE "Assertion failure|\b[Ee]rror\b|ERROR" "$work/particles-1.log"; then
  fail "the particles run printed an error: $(grep -m1 -E "Assertion failure|\b[Ee]rror\b|ERROR" "$work/particles-1.log")"
fi

# Stage particle-kernels played twice for 3 s: the same frames byte for byte, and no error; each band's
# checker reads the frames it needs.
echo "== particle-kernels runs"
"$sample_data" particle-kernels "$work/particle-kernels" >/dev/null
for run in 1 2; do
  status=0
  "$player" "$work/particle-kernels" --host-frames 90 --host-seed 1 --host-home "$work/particle-kernels-home-$run" \
    --host-capture "$work/particle-kernels-frames-$run" --host-capture-frames every:15 >"$work/particle-kernels-$run.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "particle-kernels run $run ended with status $status"
done
kernels_frames=$(find "$work/particle-kernels-frames-1" -name '*.png' 2>/dev/null | wc -l)
[ "$kernels_frames" -eq 6 ] || fail "expected 6 captured frames of the particle-kernels run, found $kernels_frames"
diff -rq "$work/particle-kernels-frames-1" "$work/particle-kernels-frames-2" >/dev/null || fail "the two particle-kernels runs wrote different frames"
python3 Tools/check-particle-trails-frame.py "$work/particle-kernels-frames-1/frame-000030.png" "$work/particle-kernels-frames-1/frame-000060.png" || fail "the particle-kernels trails band is wrong"
python3 Tools/check-particle-colour-sheet-frame.py "$work/particle-kernels-frames-1" || fail "the particle-kernels colour and sheet band is wrong"
python3 Tools/check-particle-forcefield-frame.py "$work/particle-kernels-frames-1/frame-000060.png" || fail "the particle-kernels force-field band is wrong"
if grep -qE "Assertion failure|\b[Ee]rror\b|ERROR|Exception" "$work/particle-kernels-1.log"; then
  fail "the particle-kernels run printed an error: $(grep -m1 -E "Assertion failure|\b[Ee]rror\b|ERROR|Exception" "$work/particle-kernels-1.log")"
fi
python3 Tools/check-particle-lights-frame.py "$work/particle-kernels-frames-1/frame-0000"{45,60,90}.png || fail "the particle lights and sub-emitter band is wrong"

# Damaged copies of stage level (each file of Data deleted, cut short, with seeded bytes changed), all
# cores at once, a short run each: every run ends with a status of its own, never a signal, a
# sanitizer report or a hang. 0: the run went on; 1: the engine did not start; 3: an unhandled
# managed exception ended it.
echo "== damaged level copies"
python3 Tools/mutate-data.py "$work/level" "$work/mutants" >/dev/null
run_mutant() {
  local player=$1 app=$2 status=0
  # One rasterizer thread: the runs share the cores, not each run's frame.
  LP_NUM_THREADS=1 timeout -k 5 "$MUTANT_TIMEOUT" "$player" "$app" --host-frames 30 --host-seed 1 \
    --host-home "$app.home" >"$app.log" 2>&1 || status=$?
  echo "$status" >"$app.status"
}
export -f run_mutant
export MUTANT_TIMEOUT=120
mapfile -t mutants < <(grep -v '^#' "$work/mutants/manifest.tsv" | cut -f1)
printf '%s\0' "${mutants[@]}" | xargs -0 -P "$(nproc)" -I{} bash -c 'run_mutant "$1" "$2"' _ "$player" "$work/mutants/{}"
declare -A mutant_statuses=()
for mutant in "${mutants[@]}"; do
  app="$work/mutants/$mutant"
  status=$(cat "$app.status" 2>/dev/null || echo missing)
  what=$(grep -m1 -F "$mutant"$'\t' "$work/mutants/manifest.tsv" | cut -f2)
  mutant_statuses[$status]=$(( ${mutant_statuses[$status]:-0} + 1 ))
  case "$status" in
    0 | 1 | 3) ;;
    124 | 137) fail "$mutant ($what) did not end within ${MUTANT_TIMEOUT}s" ;;
    *) fail "$mutant ($what) ended with status $status"; tail -n 20 "$app.log" >&2 ;;
  esac
  if grep -qE '^(==[0-9]+==ERROR|SUMMARY: [A-Za-z]+Sanitizer)|runtime error:' "$app.log"; then
    fail "$mutant ($what) ended with a sanitizer report"
    grep -m3 -E '^(==[0-9]+==ERROR|SUMMARY: [A-Za-z]+Sanitizer)|runtime error:' "$app.log" >&2
  fi
  # The unhandled-exception end names the exception on its last line, and an earlier line names the damaged file
  # under the copy's data folder that it came from.
  if [ "$status" = 3 ] && ! tail -n1 "$app.log" | grep -q '^Unhandled managed exception: '; then
    fail "$mutant ($what) ended with status 3 without naming the exception"
  fi
  if [ "$status" = 3 ] && ! grep -qF -- "$app/Data/" "$app.log"; then
    fail "$mutant ($what) ended with status 3 without naming the data file"
  fi
done
mutant_summary=$(for status in "${!mutant_statuses[@]}"; do echo "${mutant_statuses[$status]} with status $status"; done | sort -t' ' -k4 | paste -sd';' - | sed 's/;/, /g')
echo "${#mutants[@]} damaged level copies: $mutant_summary"

if [ "$failures" -ne 0 ]; then
  echo "run-player: $failures check(s) failed" >&2
  exit 1
fi
echo "run-player: the boot, debugger-wait and archive runs, ${#ran[@]} folders that must not boot, ${#damaged_ran[@]} with a damaged first scene, the two effects runs, the two level runs and ${#mutants[@]} damaged level copies behaved as expected"
