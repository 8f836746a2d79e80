#!/usr/bin/env bash
# Installs what is missing, builds both configurations and runs every test in each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export SDL_VIDEODRIVER=offscreen
export MESA_SHADER_CACHE_DIR="$PWD/build/.mesa-cache"
mkdir -p "$MESA_SHADER_CACHE_DIR"
jobs=$(nproc)

bash scripts/build.sh release
(cd build && ctest --output-on-failure -j "$jobs")

bash scripts/build.sh asan
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/scripts/ubsan.supp"
# The sanitizer tests compile their shaders afresh: with llvmpipe's shaders loaded from the release
# run's warm cache, LeakSanitizer's own thread crashed at the exit of test_game_enemy after every test
# had passed ("Tracer caught signal 11", a fault of the sanitizer runtime), in most runs; without
# the cache, in none.
(cd build-asan && MESA_SHADER_CACHE_DISABLE=true ctest --output-on-failure -j "$jobs")

# The loader under libFuzzer (clang, ASan and UBSan) for 40 seconds from the shipped assets.
bash scripts/build.sh fuzz
(cd build-fuzz && ctest --output-on-failure -R '^fuzz/')
