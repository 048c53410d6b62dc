#!/usr/bin/env bash
# Runs the player on the project's own sample data: installs what is missing, builds orvan-player
# and orvan-sample-data (dev preset), writes a sample-data stage (--stage NAME first, else game: the game itself) to
# out/app and runs the player on it. --count N, --moving and --jobs shape the stages sprites and physics (--jobs also
# level), --plain draws stage effects' cells without their effects (stage lighting: without shadows; stage lighting-deferred: without HDR; stages postfx and level-postfx keep their effects off), --audio-fixtures adds stage level's audio fixtures. Player options are passed on; without any, it runs 120 frames
# and captures every 30th frame to out/frames. Stage level comes with its input script: without
# options it plays out/app/input.jsonl for 330 frames with --host-seed 1, capturing every 30th frame,
# frame 197 (the goal's message) and frame 245 (--host-input FILE replaces
# the script, and the seed stays unless --host-seed is given), on a fresh home out/home unless --host-home is given.
# Stage imgui, without options, plays its own input script for 90 frames with --host-seed 1; stage physics3d its own
# (the up arrow held, a tap on a sphere) for 120 frames with --host-seed 1, capturing every 30th frame; stage
# effect-viewer its own (R, a drag of the panel's knob, O, a tap on the floor, the digit-one key) for 150 frames the same way.
# Stages new-input and new-input-no-legacy, without options, play their own input script and XR script (--host-xr) for
# 40 frames on the ipad-pro profile with --host-seed 1 and write the newer input system's events to out/new-input.jsonl.
# Stage game, headless, plays its own input script (the whole game, title to the last win) for 1080 frames with
# --host-seed 1 on a fresh home out/home, capturing every 30th frame; in a window it waits for a person, and keeps
# the progress and settings in out/game-home from one run to the next (unless --host-home is given).
# With a display (DISPLAY or WAYLAND_DISPLAY set) and without --headless, the player opens its window
# (--host-window) and runs until it is closed; stage level then waits for a person to play it, with no script.
# --help lists these options and the player's. It ends by saying how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
source Tools/build-env.sh
started=$SECONDS

# ORVAN_PLAYER names a player already built (the README check's): then nothing is installed or built.
player=${ORVAN_PLAYER:-build/dev/Player/orvan-player}
if [ -z "${ORVAN_PLAYER:-}" ]; then
  bash Tools/install-deps.sh
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target orvan-player orvan-sample-data
fi
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  cat <<'USAGE'
usage: bash Tools/play.sh [--stage NAME] [stage options] [--headless] [player options]

  --stage NAME  the sample-data stage to write and play (default game, the game itself)

stage options (for the sample-data tool):
  --count N     sprites or boxes of stages sprites and physics (1 to 100000, default 1000)
  --moving      stage sprites moves every sprite each frame
  --jobs        stages physics and level step their worlds in jobs
  --plain       stage effects draws its cells as plain sprites, without their effects; stage lighting runs without shadows, stage lighting-deferred without HDR; stages postfx, level-postfx and lighting-postfx keep every effect off
  --audio-fixtures  stage level adds its audio fixtures (two looping tones, a constant filter)
  --services    stage level turns analytics and crash reporting on at loopback endpoints and writes their canned answers to out/app/services.json
                (and a Game Center for --host-gamekit to out/app/gamecenter.json)
  --depth-view  stage lighting's camera carries the post-processing stack showing its depth view
  --steady      stage lighting-postfx keeps occlusion, depth of field and frame blending on from the start
  --headless    no window, even with a display

the player's options:
USAGE
  "$player" --help | sed -n '/^engine options:/,$p'
  exit 0
fi

stage=game
if [ "${1:-}" = "--stage" ]; then
  stage=${2:?--stage needs a stage name}
  shift 2
fi
app=out/app
# The stages' own options (--count N, --moving, --jobs, --plain, --audio-fixtures) go to the sample-data tool, the rest to the player.
stage_options=()
options=()
window=0
[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || window=1
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) window=0 ;;
    --moving|--jobs|--plain|--audio-fixtures|--services|--depth-view|--steady|--count=*) stage_options+=("$1") ;;
    --count) stage_options+=("$1" "${2:?--count needs a number}"); shift ;;
    *) options+=("$1") ;;
  esac
  shift
done
rm -rf "$app"
"$(dirname "$player")/../Tools/SampleData/orvan-sample-data" "$stage" "$app" "${stage_options[@]}"
if [ "$window" -eq 1 ]; then
  case " ${options[*]:-} " in *" --host-window "*) ;; *) options+=(--host-window) ;; esac
  if [ "$stage" = level ]; then
    case " ${options[*]} " in *" --host-seed "*|*" --host-seed="*) ;; *) options+=(--host-seed 1) ;; esac
    case " ${options[*]} " in *" --host-home "*|*" --host-home="*) ;; *) rm -rf out/home; options+=(--host-home out/home) ;; esac
  elif [ "$stage" = game ]; then
    # A person's game keeps its progress and settings from one run to the next.
    case " ${options[*]} " in *" --host-seed "*|*" --host-seed="*) ;; *) options+=(--host-seed 1) ;; esac
    case " ${options[*]} " in *" --host-home "*|*" --host-home="*) ;; *) options+=(--host-home out/game-home) ;; esac
  fi
elif [ "$stage" = game ]; then
  case " ${options[*]:-} " in *" --host-input "*|*" --host-input="*) ;; *) options+=(--host-input "$app/input.jsonl") ;; esac
  case " ${options[*]} " in *" --host-seed "*|*" --host-seed="*) ;; *) options+=(--host-seed 1) ;; esac
  case " ${options[*]} " in *" --host-home "*|*" --host-home="*) ;; *) rm -rf out/home; options+=(--host-home out/home) ;; esac
  case " ${options[*]} " in
    *" --host-frames "*|*" --host-frames="*) ;;
    *) rm -rf out/frames
       options+=(--host-frames 1080 --host-capture out/frames --host-capture-frames every:30) ;;
  esac
elif [ "$stage" = level ]; then
  case " ${options[*]:-} " in *" --host-input "*|*" --host-input="*) ;; *) options+=(--host-input "$app/input.jsonl") ;; esac
  case " ${options[*]} " in *" --host-seed "*|*" --host-seed="*) ;; *) options+=(--host-seed 1) ;; esac
  # A fresh home unless one is given: the level saves its progress there, and each play starts as a first run.
  case " ${options[*]} " in *" --host-home "*|*" --host-home="*) ;; *) rm -rf out/home; options+=(--host-home out/home) ;; esac
  case " ${options[*]} " in
    *" --host-frames "*|*" --host-frames="*) ;;
    *) rm -rf out/frames
       # Every 30th frame and frame 245, just after the tap on the pulse target (the README names them).
       options+=(--host-frames 330 --host-capture out/frames
         --host-capture-frames 30,60,90,120,150,180,197,210,240,245,270,300,330) ;;
  esac
elif { [ "$stage" = new-input ] || [ "$stage" = new-input-no-legacy ]; } && [ ${#options[@]} -eq 0 ]; then
  # The script's taps, fingers, stylus, keys, controller and tilt, and the XR headset and hand, as the newer input
  # system's events; the XR probe's "XRInputProbe: ..." lines show the joysticks and tracking events.
  options=(--host-frames 40 --host-input "$app/input.jsonl" --host-xr "$app/xr.jsonl" --host-seed 1 --host-device ipad-pro
    -new-input-log out/new-input.jsonl)
  echo "== the events go to out/new-input.jsonl"
elif [ "$stage" = imgui ] && [ ${#options[@]} -eq 0 ]; then
  # The GUI probe's play: a tap, "a", Tab and Shift+Tab, the controls and the text fields, logged as "GuiProbe: ..." lines.
  options=(--host-frames 90 --host-input "$app/input.jsonl" --host-seed 1)
elif [ "$stage" = physics3d ] && [ ${#options[@]} -eq 0 ]; then
  # The held up arrow that turns the spinner and the tap on a sphere.
  rm -rf out/frames
  options=(--host-frames 120 --host-input "$app/input.jsonl" --host-seed 1 --host-capture out/frames --host-capture-frames every:30)
elif [ "$stage" = effect-viewer ] && [ ${#options[@]} -eq 0 ]; then
  # R, the panel's knob dragged, O, a tap on the floor and the digit-one key; the viewer's "EffectViewer: ..." lines.
  rm -rf out/frames
  options=(--host-frames 150 --host-input "$app/input.jsonl" --host-seed 1 --host-capture out/frames --host-capture-frames every:30)
elif [ ${#options[@]} -eq 0 ]; then
  rm -rf out/frames
  options=(--host-frames 120 --host-capture out/frames --host-capture-frames every:30)
fi
status=0
"$player" "$app" "${options[@]}" || status=$?

echo "== the player ended with status $status"
capture=""
for ((i = 0; i < ${#options[@]}; ++i)); do
  case "${options[$i]}" in
    --host-capture) capture=${options[$((i + 1))]:-} ;;
    --host-capture=*) capture=${options[$i]#--host-capture=} ;;
  esac
done
if [ -n "$capture" ] && [ -d "$capture" ]; then
  echo "== frames: $(find "$capture" -name '*.png' | wc -l) PNG files in $(cd "$capture" && pwd)"
else
  echo "== no frames were captured (add --host-capture DIR)"
fi
echo "== took $((SECONDS - started)) s"
exit "$status"
