#!/usr/bin/env bash
# Builds in release mode and runs the benchmarks; dd_bench ends with a summary
# of the figures and ratios and their goals, and the script fails when one is
# missed. Arguments go to dd_bench (for example --benchmark_filter=FullPass).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
dd_setup
cmake --preset release >&2
cmake --build --preset release --target dd_bench >&2
exec build/release/bench/dd_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --dd_fail_over_goal "$@"
