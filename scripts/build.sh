#!/usr/bin/env bash
# Configures and builds one configuration: scripts/build.sh [release|asan|tsan|fuzz|fuzz-release]
# tsan is ThreadSanitizer (build-tsan), for races with the sound device's thread and the GL driver's.
# fuzz builds only the loader's libFuzzer target, with clang, under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=${JOBS:-$(nproc)}
targets=()
case "$kind" in
  release) dir=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DPA_SANITIZE=ON -DPA_BENCH=OFF) ;;
  tsan)    dir=build-tsan
           flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPA_BENCH=OFF "-DCMAKE_C_FLAGS=-fsanitize=thread"
                  "-DCMAKE_CXX_FLAGS=-fsanitize=thread" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread") ;;
  fuzz|fuzz-release)
    dir=build-$kind
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPA_FUZZ=ON -DPA_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    [ "$kind" = fuzz ] && flags+=(-DPA_SANITIZE=ON)
    targets=(--target fuzz-loader fuzz-loader-replay) ;;
  *) echo "unknown configuration: $kind (release, asan, tsan, fuzz or fuzz-release)"; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"
