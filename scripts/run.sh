#!/usr/bin/env bash
# Sets up, builds, then runs ddhost with the given arguments (an overview when
# there are none). Only ddhost writes to standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
dd_setup
cmake --preset dev >&2
cmake --build --preset dev --target ddhost >&2
exec build/dev/ddhost "$@"
