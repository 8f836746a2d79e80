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
# LeakSanitizer's own thread now and then crashes while it stops the others at exit ("Tracer caught
# signal 11", a fault of the sanitizer runtime, seen once in about 50 runs of a binary whose every
# test had passed): a run that failed only so is repeated once. A leak found or a test failed is not.
only_tracer_crashes() {
  local log=build-asan/Testing/Temporary/LastTest.log name
  while IFS=: read -r _ name; do
    awk -v t="$name" '
      $0 ~ ("^[0-9]+/[0-9]+ Testing: " t "$") { inside = 1 }
      inside && /LeakSanitizer has encountered a fatal error/ { crash = 1 }
      inside && (/\[  FAILED  \]/ || /ERROR: (Leak|Address|Undefined)Sanitizer/ || /runtime error:/) { bad = 1 }
      inside && index($0, "\"" t "\" end time") { inside = 0 }
      END { exit !(crash && !bad) }' "$log" || return 1
  done <build-asan/Testing/Temporary/LastTestsFailed.log
}
if ! (cd build-asan && ctest --output-on-failure -j "$jobs"); then
  only_tracer_crashes || exit 1
  echo "test.sh: only the leak checker's tracer crashed; running those tests again"
  (cd build-asan && ctest --output-on-failure --rerun-failed)
fi

# The loader under libFuzzer (clang, ASan and UBSan) for 40 seconds from the shipped assets.
bash scripts/build.sh fuzz
(cd build-fuzz && ctest --output-on-failure -R '^fuzz/')
