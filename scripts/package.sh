#!/usr/bin/env bash
# Builds the Debian package orvanta_<version>_amd64.deb (cpack -G DEB) in a build folder of its
# own without tests and benchmarks, with the compiler and linker flags of a Debian package build:
# dpkg-buildflags with DEB_BUILD_MAINT_OPTIONS=hardening=+all (the project's own hardening flags,
# packaging/hardening.cmake, come on top). cpack strips the programs and computes the dependencies
# with dpkg-shlibdeps. Prints the package's path.
# Usage: scripts/package.sh [build folder]   (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-deb}
scripts/install_packages.sh dpkg-dev
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake reads no CPPFLAGS (_FORTIFY_SOURCE is there): they go with the compiler flags, as debhelper
# does. Given on every configure, so a build folder made before takes them too.
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
ORVANTA_CMAKE_ARGS="-DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_BENCH=OFF ${ORVANTA_CMAKE_ARGS:-}" \
  scripts/setup.sh "$build_dir" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$PWD/$build_dir"/orvanta_*_amd64.deb
