#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang 14, ASan/UBSan) and runs
# each for SECONDS (default 600), one after the other.
#
#   scripts/fuzz.sh [SECONDS] [--scratch | --keep]
#
# Each target starts from its seeds and regression inputs in fuzz/corpus/TARGET.
# New interesting inputs go to build/fuzz/corpus/TARGET, kept for the next run;
# --keep merges them into fuzz/corpus/TARGET afterwards (the smallest set that
# covers the same); --scratch works on a temporary copy and keeps nothing (what
# scripts/test.sh does). A crash, leak, timeout or sanitizer report is written to
# build/fuzz/findings/TARGET/ and ends the script with status 1 after every target ran.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

seconds=600
mode=work
for arg in "$@"; do
  case "$arg" in
    --scratch) mode=scratch ;;
    --keep) mode=keep ;;
    '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] [--scratch | --keep]" >&2; exit 2 ;;
    *) seconds=$arg ;;
  esac
done

dd_setup
dd_setup_fuzz
cmake --preset fuzz >&2
cmake --build --preset fuzz >&2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for target in facade shift frame; do
  seeds="fuzz/corpus/$target"
  findings="build/fuzz/findings/$target"
  mkdir -p "$findings"
  if [ "$mode" = scratch ]; then
    corpus="$scratch/$target"
    cp -r "$seeds" "$corpus"
  else
    corpus="build/fuzz/corpus/$target"
    mkdir -p "$corpus"
  fi
  echo "== fuzzing $target for $seconds s" >&2
  log="$scratch/$target.log"
  touch "$scratch/$target.start"
  # The seeds are read, never written: new inputs go to the first folder only.
  if build/fuzz/fuzz/${target}_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "$target: clean, $runs runs ($rate per second)"
  else
    status=1
    tail -n 60 "$log" >&2
    echo "$target: FINDING; the input is in $findings/:" >&2
    find "$findings" -type f -newer "$scratch/$target.start" | sed 's|^|  |' >&2
  fi
  if [ "$mode" = keep ]; then
    if build/fuzz/fuzz/${target}_fuzzer -merge=1 "$seeds" "$corpus" >"$scratch/$target.merge.log" 2>&1; then
      echo "$target: new inputs merged into $seeds" >&2
    else
      status=1
      tail -n 20 "$scratch/$target.merge.log" >&2
      echo "$target: merging the new inputs into $seeds failed" >&2
    fi
  fi
done
exit $status
