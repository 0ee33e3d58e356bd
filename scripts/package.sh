#!/usr/bin/env bash
# Builds the Debian package orvanta_<version>_amd64.deb (cpack -G DEB) from a build folder made
# for it: release build, programs stripped, dependencies computed by dpkg-shlibdeps. Prints the
# package's path. Usage: scripts/package.sh [build folder]   (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-deb}
ORVANTA_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_BENCH=OFF ${ORVANTA_CMAKE_ARGS:-}" \
  scripts/setup.sh "$build_dir"
(cd "$build_dir" && cpack -G DEB)
ls "$PWD/$build_dir"/orvanta_*_amd64.deb
