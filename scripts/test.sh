#!/usr/bin/env bash
# Sets up, builds and runs every test: once plainly, once under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
dd_setup
for preset in dev asan; do
  echo "== $preset build" >&2
  cmake --preset "$preset" >&2
  cmake --build --preset "$preset" >&2
  ctest --preset "$preset"
done
