#!/usr/bin/env bash
# Sets up everything (packages, build with warnings as errors) and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
ORVANTA_CMAKE_ARGS="-DORVANTA_WERROR=ON ${ORVANTA_CMAKE_ARGS:-}" scripts/setup.sh build
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
