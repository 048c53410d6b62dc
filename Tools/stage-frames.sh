#!/usr/bin/env bash
# Writes the frame docs/stages.md shows of each stage: a seeded headless run of the stage through
# Tools/play.sh, its last frame at a quarter of its size in docs/stages/STAGE.png. Stage level plays its
# own script to frame 270, the piece resting in the goal; stage game its own to frame 120, the ball on its way up
# to level 1's ledge; stage imgui stops at frame 20, while its text cursor blinks on.
set -euo pipefail
cd "$(dirname "$0")/.."
stages=(camera-sprite ui-text animation level level-postfx game particles particle-kernels renderers effects sprites script-rendering
  image-effects postfx command-buffers lighting imgui video effect-viewer)
mkdir -p docs/stages out
for stage in "${stages[@]}"; do
  frames=60
  [ "$stage" != level ] && [ "$stage" != level-postfx ] || frames=270
  [ "$stage" != imgui ] || frames=20
  [ "$stage" != game ] || frames=120
  rm -rf out/stage-frame
  bash Tools/play.sh --stage "$stage" --headless --host-seed 1 --host-frames "$frames" \
    --host-capture out/stage-frame --host-capture-frames last >out/stage-frame.log 2>&1 \
    || { echo "stage-frames: the $stage run failed; its log is out/stage-frame.log" >&2; exit 1; }
  python3 Tools/png-thumbnail.py "out/stage-frame/frame-$(printf '%06d' "$frames").png" "docs/stages/$stage.png"
  echo "docs/stages/$stage.png"
done
