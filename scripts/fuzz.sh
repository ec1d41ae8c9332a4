#!/usr/bin/env bash
# Longer fuzzing runs of the libFuzzer harness (tests/fuzz), several processes at once.
#
#   scripts/fuzz.sh [--runs N] [--time SECONDS] [--jobs J] [--merge] [--fuzzer PATH]
#
#   --runs N      executions in all, shared out over the jobs (default 10000000)
#   --time S      stop each job after S seconds instead (0: no limit; default 0)
#   --jobs J      processes (default: the number of processors)
#   --merge       merge what the run found into tests/fuzz/corpus, minimised (-merge=1)
#   --fuzzer P    the harness binary (default: build/debug/tests/fuzz/clang/m47_fuzz,
#                 built first with `cmake --build build/debug --target m47_fuzz_build`)
#
# Every job reads the committed corpus and writes new inputs to a scratch directory of its
# own; a failing input is written to build/fuzz-artifacts/ (commit it to tests/fuzz/crashes
# once fixed). The script prints the executions of every job and their sum, and exits 1
# when a job found a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10000000
time_limit=0
jobs=$(nproc 2>/dev/null || echo 4)
merge=0
fuzzer=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --time) time_limit=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --merge) merge=1; shift ;;
    --fuzzer) fuzzer=$2; shift 2 ;;
    *) sed -n '2,17p' "$0" >&2; exit 2 ;;
  esac
done

if [ -z "$fuzzer" ]; then
  fuzzer=build/debug/tests/fuzz/clang/m47_fuzz
  [ -d build/debug ] || cmake --preset debug >/dev/null
  cmake --build build/debug --target m47_fuzz_build
fi
[ -x "$fuzzer" ] || { echo "fuzz.sh: no harness at $fuzzer (is clang-14 with libclang-rt-14-dev installed?)" >&2; exit 2; }

artifacts=build/fuzz-artifacts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
per_job=$(( (runs + jobs - 1) / jobs ))
limit=()
if [ "$time_limit" -gt 0 ]; then limit=(-max_total_time="$time_limit"); per_job=-1; fi

echo "fuzz.sh: $jobs jobs, $([ "$per_job" -ge 0 ] && echo "$per_job runs each" || echo "$time_limit s each")"
pids=()
for j in $(seq 1 "$jobs"); do
  mkdir -p "$work/new$j"
  "$fuzzer" -runs="$per_job" "${limit[@]}" -seed="$j" -timeout=30 -rss_limit_mb=4096 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$work/new$j" tests/fuzz/corpus \
    >"$work/log$j" 2>&1 &
  pids+=($!)
done

failed=0
for j in $(seq 1 "$jobs"); do
  if ! wait "${pids[$((j - 1))]}"; then
    failed=1
    echo "fuzz.sh: job $j found a failure:" >&2
    grep -E "ERROR|runtime error|m47_fuzz:|Test unit written" "$work/log$j" >&2 || tail -20 "$work/log$j" >&2
  fi
done

total=0
for j in $(seq 1 "$jobs"); do
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log$j" | tail -1)
  total=$((total + ${n:-0}))
done
echo "fuzz.sh: $total executions"

if [ "$merge" -eq 1 ]; then
  mkdir -p "$work/merged"
  "$fuzzer" -merge=1 -timeout=30 "$work/merged" tests/fuzz/corpus "$work"/new* >"$work/merge.log" 2>&1
  rm -f tests/fuzz/corpus/*
  cp "$work/merged"/* tests/fuzz/corpus/
  echo "fuzz.sh: tests/fuzz/corpus now holds $(ls tests/fuzz/corpus | wc -l) inputs"
fi
exit "$failed"
