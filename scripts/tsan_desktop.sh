#!/usr/bin/env bash
# Builds the window tests with ThreadSanitizer (in build-tsan/ unless another folder is given) and
# runs them once, offscreen. Further arguments go to the test program (--gtest_filter=...).
# Qt itself is not instrumented: races reported inside Qt's own libraries are suppressed
# (scripts/tsan_suppressions.txt), races in Orvanta's code are not.
# Usage: scripts/tsan_desktop.sh [build folder] [test arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-tsan
if (($# > 0)) && [[ "$1" != -* ]]; then
  build_dir=$1
  shift
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$build_dir" -j 2 --target test_desktop orvanta_gui fake_find_orb
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 history_size=4 suppressions=$PWD/scripts/tsan_suppressions.txt"
status=0
"$build_dir/tests/test_desktop" "$@" 2>&1 | tee "$build_dir/tsan_report.txt" || status=$?
races=$(grep -c "WARNING: ThreadSanitizer" "$build_dir/tsan_report.txt" || true)
echo "ThreadSanitizer-Meldungen: $races (Bericht: $build_dir/tsan_report.txt)"
if ((status != 0 || races != 0)); then exit 1; fi
