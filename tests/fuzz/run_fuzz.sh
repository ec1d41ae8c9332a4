#!/usr/bin/env bash
# CTest's two fuzzing tests.
#   run_fuzz.sh replay FUZZER FUZZ_DIR ARTIFACTS          every committed input once
#   run_fuzz.sh fuzz   FUZZER FUZZ_DIR ARTIFACTS SECONDS  new inputs for SECONDS
# FUZZ_DIR holds corpus/ (the minimised corpus) and crashes/ (every input that once
# failed); a new failing input is written to ARTIFACTS.
set -euo pipefail
mode=$1 fuzzer=$2 dir=$3 artifacts=$4
mkdir -p "$artifacts"
common=(-artifact_prefix="$artifacts/" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1)

case "$mode" in
  replay)
    shopt -s nullglob
    crashes=("$dir"/crashes/*)
    if [ ${#crashes[@]} -gt 0 ]; then
      "$fuzzer" "${common[@]}" "${crashes[@]}"
    fi
    "$fuzzer" "${common[@]}" -runs=0 "$dir/corpus"
    ;;
  fuzz)
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    # New inputs go to the scratch directory; the committed corpus is only read.
    "$fuzzer" "${common[@]}" -max_total_time="$5" "$scratch" "$dir/corpus"
    ;;
  *)
    echo "usage: run_fuzz.sh replay|fuzz FUZZER FUZZ_DIR ARTIFACTS [SECONDS]" >&2
    exit 2
    ;;
esac
