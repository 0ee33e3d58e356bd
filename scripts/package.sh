#!/usr/bin/env bash
# Builds the Debian package orvanta_<version>_amd64.deb (cpack -G DEB) in a build folder of its
# own without tests and benchmarks; cpack strips the programs and computes the dependencies with
# dpkg-shlibdeps. Prints the package's path.
# Usage: scripts/package.sh [build folder]   (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-deb}
ORVANTA_CMAKE_ARGS="-DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_BENCH=OFF ${ORVANTA_CMAKE_ARGS:-}" scripts/setup.sh "$build_dir"
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$PWD/$build_dir"/orvanta_*_amd64.deb
