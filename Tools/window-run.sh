#!/usr/bin/env bash
# Plays stage level in the player's desktop window on a virtual X display (Xvfb, started and ended
# here): a click on the pulse target is heard; the mouse and a key then play the level through its flow
# (the intro's close, the speeds, the restart, the pause panel's OK, the goal, its message and the next
# level), a dump of the window shows the level's sprites, and closing the window ends the run with
# status 0 after the app's termination; stage game is clicked through its intro, title and map, and level 1 is
# played with a mouse drag to its win, every stroke of its white text (intro, title, HUD) in the window. The session's recorded input, replayed headless, reaches the
# same end with the same log and the same frames. On the real clock (the default
# of a run that records nothing) the click is heard too; a window whose display goes away, and a
# run with no display, each end with one line and a non-zero status. The sound device plays the
# level's tap cue (SDL's disk driver standing in for a sound card), and at a phone-like scale the window keeps every
# stroke of the intro's text.
# usage: window-run.sh [BUILD_DIR]   (exits 77, skipped, when Xvfb, xdotool or xwd is missing)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/dev}
player="$build/Player/orvan-player"
sample_data="$build/Tools/SampleData/orvan-sample-data"
for program in "$player" "$sample_data"; do
  [ -x "$program" ] || { echo "window-run: $program is missing; build it first" >&2; exit 1; }
done
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "window-run: $tool is not installed; skipped"; exit 77; }
done

# In a sanitizer build the leak check at exit walks every thread's dynamic TLS, which Mesa's driver
# threads sometimes record with a bogus range (as in run-player.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"

work=$(mktemp -d)
xvfb_pid="" player_pid=""
cleanup() {
  [ -z "$player_pid" ] || kill "$player_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "window-run: FAILED: $*" >&2; failures=$((failures + 1)); }

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# A display of its own: Xvfb picks a free number and writes it to the pipe.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 30 display <"$work/displayfd" || true
[ -n "$display" ] || { cat "$work/xvfb.log" >&2; echo "window-run: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

"$sample_data" level "$work/level" >/dev/null
log="$work/window.log"
window=""
find_window() { window=$(xdotool search --name '^Orvan$' 2>/dev/null | head -n1); [ -n "$window" ]; }
# Starts the windowed player (on $app, stage level unless set) with the given options and waits for its window.
app="$work/level"
start_window_run() {
  "$player" "$app" --host-window --host-window-scale 0.5 --host-seed 1 "$@" >"$log" 2>&1 &
  player_pid=$!
  wait_for 60 find_window || { fail "no window appeared"; return 1; }
}
# A press and a release at once at a point of the window: both usually fall in one frame, whose began the
# touch table shows first and whose end it shows the frame after, so the UI's buttons take them as a click.
tap_at() { xdotool mousemove --window "$window" "$1" "$2" mousedown 1 mouseup 1 sleep 0.3; }
# The window x of the flow's button row at index $1, under the level's camera of size 12.
button_x() { python3 -c "print(round(187.5 + (-4 + $1 * 1.15) * 667 / 24))"; }
# Waits up to $1 seconds for the log to hold the text $2 at least ${3:-1} times.
log_holds() { [ "$(grep -cF -- "$1" "$log")" -ge "$2" ]; }
wait_log() { wait_for "$1" log_holds "$2" "${3:-1}"; }
# The level's flow played with the mouse and the tilt key: close the intro, tap the speeds 2, 4, 6 and 1,
# restart the level and show it, tilt right a moment; the pause zone stops the time, the message panel's OK
# goes on, the piece reaches the goal, OK closes its message, and the next level's button begins "Second".
play_level_flow() {
  local row=131
  tap_at "$(button_x 0)" "$row"
  for i in 1 2 3 4; do tap_at "$(button_x "$i")" "$row"; done
  wait_log 60 "Flow: time scale 1.00" || { fail "the speed buttons were not heard"; return 1; }
  tap_at "$(button_x 5)" "$row"
  wait_log 60 "Flow: level ready" || { fail "the restart did not start the level"; return 1; }
  tap_at "$(button_x 6)" "$row"
  wait_log 60 "Flow: show level" || { fail "the level was not shown"; return 1; }
  xdotool keydown Right sleep 0.5 keyup Right
  wait_log 120 "Flow: time scale 0.00" || { fail "the pause zone did not stop the time"; return 1; }
  tap_at 220 295
  wait_log 120 "Flow: level end" || { fail "the piece did not reach the goal"; return 1; }
  tap_at 220 295
  tap_at "$(button_x 0)" 162
  wait_log 60 "Flow: level started" 2 || { fail "the next level did not start"; return 1; }
}
# Waits for the player to end; its status in $run_status.
finish_run() {
  wait_for 60 bash -c "! kill -0 $player_pid 2>/dev/null" || { fail "the player did not end"; kill -9 "$player_pid" 2>/dev/null || true; }
  run_status=0
  wait "$player_pid" || run_status=$?
  player_pid=""
}

echo "== stage level in a window"
if start_window_run --host-home "$work/home-window" --host-record-input "$work/session.jsonl" \
  --host-capture "$work/window-frames" --host-capture-frames every:30 &&
  { wait_for 120 grep -qF "Board: 81 cells" "$log" || { fail "the level did not start in the window"; false; }; }; then
  # The pulse target: world (3, 6) under the camera of size 12, at half the iphone8's pixels a point
  # of the screen is a pixel of the window.
  xdotool mousemove --window "$window" 271 167 click 1
  wait_for 30 grep -qF "Level: PulseTarget tap heard" "$log" || fail "the click on the pulse target was not heard"
  play_level_flow || true
  xwd -silent -id "$window" -out "$work/window.xwd"
  read -r drawn colours < <(python3 Tools/xwd-image.py "$work/window.xwd" --png "$work/window.png" --count-drawn)
  # The level shows its board of cells and the bodies above it: many pixels, many colours, beyond the clear colour.
  [ "$drawn" -gt 10000 ] && [ "$colours" -gt 8 ] ||
    fail "the window does not show the level's sprites ($drawn drawn pixels in $colours colours)"
  python3 Tools/close-window.py "$window"
  finish_run
  [ "$run_status" -eq 0 ] || fail "closing the window ended the run with status $run_status"
  [ "$(grep -F -- '-> application' "$log" | tail -n1)" = "-> applicationWillTerminate()" ] ||
    fail "the run did not end with the app's termination"
  grep -q '"type":"app","event":"terminate"' "$work/session.jsonl" || fail "the session's record has no termination"
  grep -q '"type":"accel"' "$work/session.jsonl" || fail "the session's record has no tilt from the key"
fi
[ "$failures" -eq 0 ] || { cat "$log" >&2; exit 1; }

echo "== the recorded session replayed headless"
status=0
"$player" "$work/level" --host-seed 1 --host-home "$work/home-replay" --host-input "$work/session.jsonl" \
  --host-capture "$work/replay-frames" --host-capture-frames every:30 >"$work/replay.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the replay ended with status $status"
facts() {
  # What belongs to the process (its id, addresses, the GL context's handle, the unload's cost) and
  # the sound-device probe of the windowed run differ; the rest must not.
  sed -E -e 's/orvan-player\[[0-9]+:[0-9]+\]/orvan-player[PID:TID]/' -e 's/0x[0-9a-f]+/0xADDRESS/g' \
    -e 's/Context handle -?[0-9]+/Context handle HANDLE/' -e 's/UnloadTime: [0-9.]+ ms/UnloadTime: T ms/' \
    -e 's/Thread -> id: [0-9a-f]+ -> priority: -?[0-9]+/Thread -> id: ID -> priority: P/' "$1" |
    grep -v -e 'No sound device (' -e '] Sound device: '
}
grep -qF "Flow: level end" "$work/replay.log" && [ "$(grep -cF "Flow: level started" "$work/replay.log")" -ge 2 ] ||
  fail "the replay did not reach the goal and the next level"
cmp -s <(facts "$log") <(facts "$work/replay.log") ||
  fail "the replay wrote a different log: $(diff <(facts "$log") <(facts "$work/replay.log") | head -n 6)"
frames=$(find "$work/window-frames" -name '*.png' | wc -l)
[ "$frames" -gt 0 ] || fail "the windowed run captured no frame"
diff -rq "$work/window-frames" "$work/replay-frames" >/dev/null || fail "the replay wrote different frames"

echo "== the default real clock, then a window whose display goes away"
if start_window_run --host-home "$work/home-lost" &&
  { wait_for 120 grep -qF "Board: 81 cells" "$log" || { fail "the level did not start in the window"; tail -n 20 "$log" >&2; false; }; }; then
  xdotool mousemove --window "$window" 271 167 click 1
  wait_for 60 grep -qF "Level: PulseTarget tap heard" "$log" || fail "on the real clock the click on the pulse target was not heard"
  xdotool windowkill "$window"
  finish_run
  [ "$run_status" -ne 0 ] || fail "losing the display ended the run with status 0"
  grep -qF "the window's display connection was lost" "$log" || fail "losing the display was not reported"
fi

echo "== the intro's text at the window's scale"
# At the scale of a phone's screen fitted to a display (0.55 fits this one's 768 rows) the frame is scaled down into
# the window: filtered, every stroke of the intro's small text still shows (nearest sampling dropped whole ones,
# "ap the rec X to play").
status=0
"$player" "$work/level" --host-frames 240 --host-seed 1 --host-home "$work/home-text" --host-capture "$work/text-frames" \
  --host-capture-frames 240 >"$work/text-headless.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the headless run for the intro's text ended with status $status"
if start_window_run --host-window-scale 0.55 --host-home "$work/home-text-window" &&
  { wait_for 120 grep -qF "Level: Main Camera frame 240 pose" "$log" || { fail "the windowed level did not reach frame 240"; false; }; }; then
  xwd -silent -id "$window" -out "$work/text.xwd"
  python3 Tools/check-window-text.py "$work/text-frames/frame-000240.png" "$work/text.xwd" || fail "the window lost strokes of the intro's text"
  python3 Tools/close-window.py "$window"
  finish_run
fi

echo "== the sound device"
# SDL's disk driver stands in for a sound card: the device output plays the level's tap cue into its file.
# A tap on the pulse target at once (the point clicked above), played at the display's pace: a mix
# that runs ahead of the device loses its blocks.
printf '%s\n' '{"frame":5,"type":"touch","touches":[{"id":1,"phase":"began","x":271,"y":167}]}' \
  '{"frame":7,"type":"touch","touches":[{"id":1,"phase":"ended","x":271,"y":167}]}' >"$work/tap.jsonl"
status=0
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw" "$player" "$work/level" --host-audio device \
  --host-pace realtime --host-input "$work/tap.jsonl" --host-seed 1 --host-frames 60 \
  --host-home "$work/home-sound" >"$work/sound.log" 2>&1 || status=$?
grep -qF "Level: PulseTarget tap heard" "$work/sound.log" || fail "the scripted tap on the pulse target was not heard"
[ "$status" -eq 0 ] || fail "the run on the sound device ended with status $status"
grep -qF "Sound device: disk at " "$work/sound.log" || fail "the sound device was not opened"
python3 - "$work/device.raw" <<'PY' || fail "the sound device played no cue"
import struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%df" % (len(data) // 4), data[: len(data) // 4 * 4])
sys.exit(0 if any(abs(s) > 1e-3 for s in samples) else 1)
PY

echo "== no display"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$player" "$work/level" --host-window >"$work/nodisplay.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a window without a display ended with status $status"
grep -qF "orvan-player: can't open the window: no display" "$work/nodisplay.log" || fail "no display was not reported"

echo "== stage game in a window"
# At half the iphone8's pixels a window pixel is a point of the screen, where the overlay's 24 units span 667 points
# (the stage's screens are laid out at camera size 12, as level 1 is).
"$sample_data" game "$work/game" >/dev/null
game_point() { python3 -c "print(round(187.5 + $1 * 667 / 24), round(333.5 - $2 * 667 / 24))"; }
# A mouse drag through the points given (x y pairs), a few steps between each, on the real clock.
drag_through() {
  read -r x y < <(game_point "$1" "$2")
  shift 2
  xdotool mousemove --window "$window" "$x" "$y" mousedown 1 sleep 0.2
  while [ $# -gt 0 ]; do
    read -r tx ty < <(game_point "$1" "$2")
    shift 2
    for step in 1 2 3 4 5 6 7 8; do
      xdotool mousemove --window "$window" $((x + (tx - x) * step / 8)) $((y + (ty - y) * step / 8)) sleep 0.06
    done
    x=$tx y=$ty
  done
  xdotool sleep 0.6 mouseup 1
}
# The same views headless, for the text: the intro, the title and level 1 with its HUD (frames of the game's own
# script, on a fresh home).
status=0
"$player" "$work/game" --host-frames 95 --host-input "$work/game/input.jsonl" --host-seed 1 --host-home "$work/home-game-text" \
  --host-capture "$work/game-text-frames" --host-capture-frames 15,35,90 >"$work/game-text.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the headless run for the game's text ended with status $status"
# Every stroke of the white text a headless frame shows is in the window at half the screen's pixels (no more than the
# scale that fits a phone's screen on a desktop), and no line runs off the screen's sides.
game_text_shows() {
  sleep 1
  xwd -silent -id "$window" -out "$work/game-$1.xwd"
  python3 Tools/check-window-text.py --white "$work/game-text-frames/frame-$2.png" "$work/game-$1.xwd" ||
    fail "the window lost strokes of the game's $1 text"
}
app="$work/game" log="$work/game-window.log"
if start_window_run --host-home "$work/home-game" &&
  { wait_log 120 "Flow: intro opened" || { fail "the game's intro did not open in the window"; false; }; }; then
  game_text_shows intro 000015
  read -r x y < <(game_point 0 -3.2); tap_at "$x" "$y"
  wait_log 60 "Game: cue tap at frame" || fail "the intro's OK was not heard"
  wait_log 60 "Game: title shown" || fail "the intro's OK did not show the title"
  game_text_shows title 000035
  read -r x y < <(game_point 0 -2.5); tap_at "$x" "$y"
  wait_log 60 "Game: map shown with 1 of" || fail "the title's Play did not open the map"
  tap_at 188 334
  wait_log 60 "Game: level 1 Spring Ledge started" || fail "a click on the first marker did not start level 1"
  game_text_shows "level 1" 000090
  drag_through -3.5 -5.35 0 4.35 3.0 3.15
  wait_log 60 "Game: level 1 won" || fail "the ball dragged with the mouse did not win level 1"
  sleep 0.5
  python3 Tools/close-window.py "$window"
  finish_run
  [ "$run_status" -eq 0 ] || fail "closing the game's window ended the run with status $run_status"
fi
echo "== stage new-input in a window"
# A click and a typed key reach the newer input system's devices: the event log holds the touch's Began and Ended at
# the clicked pixel (from the bottom left of the 750 x 1334 screen, twice the window's), and the key's bit ("a" is a
# tilt key in the window, so "b", bit 16).
"$sample_data" new-input "$work/new-input" >/dev/null
app="$work/new-input" log="$work/new-input-window.log"
events="$work/new-input-events.jsonl"
events_hold() { [ "$(grep -cE -- "$1" "$events" 2>/dev/null)" -ge 1 ]; }
if start_window_run -new-input-log "$events" &&
  { wait_log 60 "New input system (experimental) initialized" || { fail "the newer input system did not start"; false; }; }; then
  sleep 0.5
  tap_at 100 200
  wait_for 30 events_hold '"format":"TOUC".*"phase":3' || fail "the click gave no touch's end in the event log"
  # Began and Ended of one touch within a pixel of (200, 934): the window's points round to the screen's pixels.
  python3 - "$events" <<'PY' || fail "the click's touch did not begin and end at (200, 934): $(grep -F TOUC "$events")"
import json, sys
touches = [e for e in map(json.loads, open(sys.argv[1])) if e.get("format") == "TOUC"]
near = lambda e: abs(e["position"][0] - 200) <= 1 and abs(e["position"][1] - 934) <= 1
ids = {e["touchId"] for e in touches if e["phase"] == 1 and near(e)}
sys.exit(0 if any(e["phase"] == 3 and e["touchId"] in ids and near(e) for e in touches) else 1)
PY
  xdotool type --window "$window" b
  wait_for 30 events_hold '"format":"KEYS","keys":\[16\]' || fail "the typed b set no key bit 16 in the event log"
  python3 Tools/close-window.py "$window"
  finish_run
  [ "$run_status" -eq 0 ] || fail "closing the new-input window ended the run with status $run_status"
fi
[ "$failures" -eq 0 ] || { cat "$log" >&2; exit 1; }

if [ "$failures" -ne 0 ]; then
  echo "window-run: $failures check(s) failed" >&2
  exit 1
fi
echo "window-run: the click was heard, the newer input system logged a click and a key, the level was played to its goal and the next level, the game was clicked from its intro to level 1's win with every stroke of its text in the window, the window showed the level ($drawn pixels drawn), closing it ended the run, the replay matched ($frames frames), the real clock heard the click, a lost display and no display were reported, the sound device played the cue"
