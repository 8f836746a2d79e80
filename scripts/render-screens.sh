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

# shot NAME LEVEL FLAGS...: a fresh data folder whose stored level is LEVEL; seed 3 unless SEED
# says otherwise.
shot() {
  local name=$1 level=$2
  shift 2
  mkdir -p "$work/$name"
  echo "{\"Level\": $level}" >"$work/$name/prefs.json"
  "$game" --headless --fixed-dt --seed "${SEED:-3}" --data-dir "$work/$name" --screenshot "$out/$name.png" "$@" \
    >/dev/null 2>&1 &
}

# win_seed SKILL LEVEL STARS: the first seed from 1 to 14 at which the bot of SKILL wins stored
# level LEVEL with STARS stars, played small and quick, seven at a time.
win_seed() {
  local skill=$1 level=$2 stars=$3 seed
  for seed in $(seq 14); do
    local dir="$work/find-$skill-$level-$seed"
    mkdir -p "$dir"
    echo "{\"Level\": $level}" >"$dir/prefs.json"
    "$game" --headless --fixed-dt --autoplay --bot-skill "$skill" --seed "$seed" --size 144x256 --data-dir "$dir" \
      --report "$dir/report.json" >/dev/null 2>&1 &
    [ $((seed % 7)) -eq 0 ] && wait
  done
  wait
  for seed in $(seq 14); do
    if python3 - "$work/find-$skill-$level-$seed/report.json" "$stars" <<'PY'; then
import json, sys
try:
    report = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    sys.exit(1)
scores = report["scores"]
margin = round(scores["player"] * 100) - round(scores["enemy"] * 100)
stars = 3 if margin >= 28 else 2 if margin >= 18 else 1
sys.exit(0 if report["outcome"] == "SUCCESS" and stars == int(sys.argv[2]) else 1)
PY
      echo "$seed"
      return
    fi
  done
  echo "no seed from 1 to 14 wins stored level $level with $stars stars at skill $skill" >&2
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

# Every level in play, and level 2 on a 9:20 phone.
for level in 1 2 3 4 5; do shot level$level-play $level --autoplay --frames 1800; done
shot level2-play-2400 2 --autoplay --frames 1800 --size 1080x2400
wait

# The first level's tutorial (the casual bot leaves the grenade hint up), the bonuses under their
# parachutes on a level without the tutorial (nobody shoots them down), an air strike landing,
# and the HUD's occasional pieces. The frames follow the pace of the tuning: check them after it
# changes.
shot tutorial-aim 1 --phase-at 40=GAME --frames 200
shot tutorial-hand 1 --autoplay --bot-skill 1 --frames 1350
SEED=2 shot bonus-parachute 3 --autoplay --bot-skill 0 --frames 1330
SEED=1 shot bonus-fire-rate 3 --autoplay --bot-skill 0 --frames 1330
shot air-strike 1 --autoplay --frames 1470
SEED=1 shot hud-rapid-fire 1 --autoplay --frames 1400
SEED=10 shot hud-overtime-2400 2 --autoplay --bot-skill 1 --frames 3900 --size 1080x2400
shot hud-percentages 1 --autoplay --frames 1500
wait

# Paint on walls and steps, and the end of a won level: a narrow win of the strongest bot and a
# clear one of the good bot (a size can change a run, so check the stars on the pictures).
SEED=7 shot paint-after-level2 1 --autoplay --frames 1800
SEED=7 shot paint-after-level4 3 --autoplay --frames 1800
wait
one=$(win_seed 3 4 1)
three=$(win_seed 2 2 3)
# The bots seldom win by less than 18 points; without such a win the casual bot's level is ended
# 30 s in, while it leads by 16.
if [ -n "$one" ]; then
  SEED=$one shot success-one-star 4 --autoplay --bot-skill 3
else
  SEED=3 shot success-one-star 4 --autoplay --bot-skill 1 --phase-at 1800=SUCCESS
fi
[ -n "$three" ] && SEED=$three shot success-three-stars 2 --autoplay --bot-skill 2
wait

# The primitives, the splash effects and the paint close-ups are drawn by their image tests into
# the build folder.
(cd build && ./tests/test_engine_render --gtest_filter='SceneRenderImageTest.*' >/dev/null &&
  ./tests/test_game_effects --gtest_filter='SplashImageTest.*' >/dev/null &&
  ./tests/test_game_painting --gtest_filter='PaintFixture.CloseUpsOfShotsOnStairsAndAColumn' >/dev/null)
cp build/scene-render.png "$out/primitives.png"
cp build/splashes.png "$out/splashes.png"
cp build/paint-closeup-stairs.png "$out/paint-after-closeup-stairs.png"
cp build/paint-closeup-cylinder.png "$out/paint-after-closeup-cylinder.png"
ls -l "$out"
