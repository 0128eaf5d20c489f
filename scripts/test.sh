#!/usr/bin/env bash
# Sets up, builds and runs every test: once plainly, once under AddressSanitizer
# and UndefinedBehaviorSanitizer, each fuzz target for a minute, then the Windows
# DLL cross-built with MinGW-w64 and tested under Wine (registered, tested,
# compared with the native ddhost, unregistered).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
dd_setup
dd_setup_browser
for preset in dev asan; do
  echo "== $preset build" >&2
  cmake --preset "$preset" >&2
  cmake --build --preset "$preset" >&2
  ctest --preset "$preset"
done

echo "== fuzz targets, a minute each from a scratch copy of their corpus" >&2
scripts/fuzz.sh 60 --scratch

echo "== windows build (MinGW-w64; tests under Wine)" >&2
dd_setup_windows
cmake --preset windows -DDD_NATIVE_DDHOST="$PWD/build/dev/ddhost" >&2
cmake --build --preset windows >&2
ctest --preset windows
