#!/usr/bin/env bash
# Fuzzes the readers of outside input: builds the targets of fuzz/ with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in a separate build folder and runs each one for
# the given number of seconds, starting from its seed corpus. Installs clang from Debian when it is
# missing. A finding (crash, sanitizer report, broken property, time-out) is kept under
# <build>/fuzz/findings/ and makes the script fail; the new inputs libFuzzer found stay in
# <build>/fuzz/corpus/<target>/ for the next run.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]   (build folder: $ORVANTA_FUZZ_BUILD or build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build_dir=${ORVANTA_FUZZ_BUILD:-build-fuzz}

scripts/install_packages.sh clang libclang-rt-14-dev
compiler=$(command -v clang++ || command -v clang++-14)

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" \
  -DORVANTA_FUZZ=ON -DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" >/dev/null

if (($#)); then
  targets=("$@")
else
  targets=()
  for seeds in "$build_dir"/fuzz/*.seeds; do targets+=("$(basename "$seeds" .seeds)"); done
fi
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
summary=()
for target in "${targets[@]}"; do
  corpus="$build_dir/fuzz/corpus/$target"
  findings="$build_dir/fuzz/findings"
  mkdir -p "$corpus" "$findings"
  # The seeds under the name libFuzzer gives its own inputs: the hash of their content.
  while IFS= read -r seed; do
    [[ -n "$seed" ]] || continue
    cp -n "$seed" "$corpus/$(sha1sum "$seed" | cut -c1-40)"
  done <"$build_dir/fuzz/$target.seeds"
  log="$build_dir/fuzz/$target.log"
  echo "== $target: $seconds s"
  status=0
  # Every seed and reproducer once at its full length (the fuzzing below cuts inputs to -max_len).
  xargs -d '\n' -a "$build_dir/fuzz/$target.seeds" "$build_dir/fuzz/fuzz_$target" >"$log" 2>&1 || status=$?
  ((status != 0)) || "$build_dir/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=20 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" >>"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if ((status != 0)); then
    failed+=("$target")
    summary+=("$target: FUND nach $runs Laeufen, siehe $log")
    tail -n 40 "$log"
  else
    summary+=("$target: $runs Laeufe ohne Fund")
  fi
done

printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "Funde in: ${failed[*]}" >&2
  exit 1
fi
