#!/usr/bin/env bash
# Fuzzes the asset loader with libFuzzer under ASan and UBSan.
#   scripts/fuzz.sh [--seconds N] [--runs N] [--jobs N]   builds build-fuzz (clang) and fuzzes
#   scripts/fuzz.sh --binary PATH ...                      fuzzes with an already built target
#   scripts/fuzz.sh --replay PATH                          runs the seeds through fuzz-loader-replay
# Seeds are the shipped asset files; a crash or hang is left in DIR/artifacts (default build-fuzz/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=300
runs=-1
jobs=1
binary=""
replay=""
dir="$root/build-fuzz/fuzz"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --binary) binary=$2; shift 2 ;;
    --replay) replay=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    *) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

# One seed per asset file: its path under assets/ on the first line, then its text.
seeds="$dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$dir/corpus" "$dir/artifacts"
n=0
while IFS= read -r file; do
  { printf '%s\n' "${file#assets/}"; cat "$file"; } > "$seeds/seed-$n"
  n=$((n + 1))
done < <(find assets -name '*.json' | sort)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/ubsan.supp"

if [ -n "$replay" ]; then
  exec "$replay" "$seeds"
fi
if [ -z "$binary" ]; then
  bash scripts/build.sh fuzz
  binary="$root/build-fuzz/fuzz/fuzz-loader"
fi
# -timeout turns a case slower than 10 s into a reported hang.
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
exec "$binary" -max_total_time="$seconds" -runs="$runs" "${parallel[@]}" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" "$seeds"
