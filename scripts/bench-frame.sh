#!/usr/bin/env bash
# Frame time of real play at 1080x1920 (build/bench/BenchFrame), RUNS times (default 3) at
# llvmpipe's default thread count and at LP_NUM_THREADS=4, with the machine's load beside each
# run and the median of the runs per thread count. BENCH picks another build of the benchmark
# (an older one, to compare side by side); PA_FRAME_ASSETS its assets.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${BENCH:-build/bench/BenchFrame}
runs=${RUNS:-3}
export SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DIR=${MESA_SHADER_CACHE_DIR:-$PWD/build/.mesa-cache}

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

printf '%-8s %-4s %10s %10s %10s %12s %s\n' threads run median_ms p99_ms cpu_ms main_cpu_ms load
for threads in default 4; do
  : >/tmp/bench-frame-$$.txt
  for run in $(seq "$runs"); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    if [ "$threads" = default ]; then
      out=$(env -u LP_NUM_THREADS "$bench" --benchmark_format=json)
    else
      out=$(LP_NUM_THREADS=$threads "$bench" --benchmark_format=json)
    fi
    line=$(printf '%s' "$out" | python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(b["median_ms"], b["p99_ms"], b["cpu_ms"], b.get("main_cpu_ms", float("nan")))')
    echo "$line" >>/tmp/bench-frame-$$.txt
    read -r med p99 cpu main <<<"$line"
    printf '%-8s %-4s %10.1f %10.1f %10.1f %12.1f %s\n' "$threads" "$run" "$med" "$p99" "$cpu" "$main" "$load"
  done
  printf '%-8s %-4s %10.1f %10.1f %10.1f %12.1f\n' "$threads" median \
    "$(cut -d' ' -f1 /tmp/bench-frame-$$.txt | median)" "$(cut -d' ' -f2 /tmp/bench-frame-$$.txt | median)" \
    "$(cut -d' ' -f3 /tmp/bench-frame-$$.txt | median)" "$(cut -d' ' -f4 /tmp/bench-frame-$$.txt | median)"
  rm -f /tmp/bench-frame-$$.txt
done
