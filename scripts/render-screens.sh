#!/usr/bin/env bash
# Renders the screens of docs/screens/ again with the built game (build/paint-arena) and the
# image tests, headless at 1080x1920 unless the image says otherwise. Runs in parallel with
# llvmpipe kept to two threads a game.
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs/screens
game=build/paint-arena
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=${LP_NUM_THREADS:-2}
export MESA_SHADER_CACHE_DIR=${MESA_SHADER_CACHE_DIR:-$PWD/build/.mesa-cache}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME LEVEL FLAGS...: a fresh data folder whose stored level is LEVEL.
shot() {
  local name=$1 level=$2
  shift 2
  mkdir -p "$work/$name"
  echo "{\"Level\": $level}" >"$work/$name/prefs.json"
  "$game" --headless --fixed-dt --seed 3 --data-dir "$work/$name" --screenshot "$out/$name.png" "$@" >/dev/null 2>&1 &
}

shot menu 1 --frames 40
shot hud 1 --autoplay --frames 900
shot success 1 --autoplay --frames 420 --phase-at 300=SUCCESS
shot play-level2-arena 2 --autoplay --frames 1800
shot play-level4-arena 4 --autoplay --frames 1800
shot moving-scenery 2 --autoplay --frames 900
shot moving-paths 1 --autoplay --frames 900 --debug-paths
shot moving-node-links 2 --autoplay --frames 900 --debug-paths
wait

# The primitives and the splash effects are drawn by their image tests into the build folder.
(cd build && ./tests/test_engine_render --gtest_filter='SceneRenderImageTest.*' >/dev/null &&
  ./tests/test_game_effects --gtest_filter='SplashImageTest.*' >/dev/null)
cp build/scene-render.png "$out/primitives.png"
cp build/splashes.png "$out/splashes.png"
ls -l "$out"
