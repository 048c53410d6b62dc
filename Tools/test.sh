#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs the tests of each preset given
# (default: dev). Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source Tools/build-env.sh
started=$SECONDS
trap 'echo "== took $((SECONDS - started)) s"' EXIT

bash Tools/install-deps.sh

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(dev)
for preset in "${presets[@]}"; do
  echo "== preset $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  if [ "$preset" = fuzz ]; then
    bash Tools/fuzz.sh all 10
  else
    ctest --preset "$preset"
  fi
done
