#!/usr/bin/env bash
# Sets up, builds, then runs ddhost with the given arguments (an overview when
# there are none). Only ddhost writes to standard output. Users get the
# optimised build (the release preset, only the ddhost target); the tests keep
# their Debug and sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
dd_setup
cmake --preset release >&2
cmake --build --preset release --target ddhost >&2
exec build/release/ddhost "$@"
