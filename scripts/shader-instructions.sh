#!/usr/bin/env bash
# Instructions llvmpipe's generated code runs for two full 1080 x 1920 screens of BenchShaders'
# cases (build/bench/BenchShaders --benchmark_list_tests numbers them), counted by callgrind on
# one rasteriser thread. Unlike times, the count does not move with the load of a shared
# machine, so it tells apart two forms of a shader that differ by a few percent. It weighs every
# instruction alike: a texture look-up's gathers and a division cost more time than their count.
#
#   bash scripts/shader-instructions.sh [CASE...]        # default: 6 7, the arena's surfaces
#   PA_SHADERS=<folder> bash scripts/shader-instructions.sh 7   # another set of shaders
#   BENCH=<path> ...                                     # another build of BenchShaders
#
# About a minute per case, the cases in parallel. Needs valgrind (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${BENCH:-build/bench/BenchShaders}
command -v valgrind >/dev/null || { echo "valgrind is missing: bash scripts/install-deps.sh" >&2; exit 1; }
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(6 7)
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=1
export MESA_SHADER_CACHE_DIR=${MESA_SHADER_CACHE_DIR:-$PWD/build/.mesa-cache}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for c in "${cases[@]}"; do
  # One timed iteration besides the untimed first draw: two screens.
  valgrind --tool=callgrind --smc-check=all --callgrind-out-file="$work/$c.out" \
    "$bench" --benchmark_filter="BM_FullScreen/$c/" --benchmark_min_time=0.000001 >"$work/$c.log" 2>&1 &
done
wait

printf '%-4s %14s  %s\n' case instructions label
for c in "${cases[@]}"; do
  # Generated code belongs to no object file: callgrind names it [???].
  count=$(callgrind_annotate "$work/$c.out" 2>/dev/null | awk '/\[\?\?\?\]/ {gsub(",", "", $1); s += $1} END {printf "%.1fM", s / 1e6}')
  label=$(grep -o 'cpu_ms=[^ ]* .*' "$work/$c.log" | cut -d' ' -f2- || true)
  printf '%-4s %14s  %s\n' "$c" "$count" "$label"
done
