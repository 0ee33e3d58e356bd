#!/usr/bin/env bash
# Sets up everything on a Debian 12 machine: installs the packages the project needs (only those
# missing, so a second run is fast) and builds the program, the tests and the benchmarks, with
# Debian's hardening flags (packaging/hardening.cmake; -DORVANTA_HARDENING=OFF goes without).
# Usage: scripts/setup.sh [build folder [cmake argument...]]   (default: build)
# Arguments after the build folder go to cmake's configure step as they are (one argument each,
# spaces kept, unlike ORVANTA_CMAKE_ARGS, which is split at spaces).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

mapfile -t packages < <(grep -v '^\s*#' scripts/debian-packages.txt | sed 's/\s*$//' | grep -v '^$')
scripts/install_packages.sh "${packages[@]}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ORVANTA_CMAKE_ARGS:-} "${@:2}"
cmake --build "$build_dir" -j "$(nproc)"
