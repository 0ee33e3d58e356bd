#!/usr/bin/env bash
# Sets up everything on a Debian 12 machine: installs the packages the project needs (only those
# missing, so a second run is fast) and builds the program, the tests and the benchmarks.
# Usage: scripts/setup.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

mapfile -t packages < <(grep -v '^\s*#' scripts/debian-packages.txt | sed 's/\s*$//' | grep -v '^$')
scripts/install_packages.sh "${packages[@]}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ORVANTA_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"
