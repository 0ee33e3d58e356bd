#!/usr/bin/env bash
# Takes the picture of the main window for the README: refreshes a new temporary program folder
# against the offline replay (scripts/offline_demo.sh does the same), then shows the window on a
# virtual display (Xvfb) of the window's size, waits until the cache is loaded and writes a PNG of
# the screen, which is the window.
# With a size (WIDTHxHEIGHT) the window is drawn at that size into the picture instead
# (tests/programs/window_picture), on a screen of that size, to see it at other sizes.
# Usage: scripts/screenshot.sh [OUTPUT.png] [MPEC-COUNT] [WIDTHxHEIGHT]
#        (default docs/orvanta_window.png, 32, the window's own 1240x820 taken from the screen)
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/orvanta_window.png}
count=${2:-32}
size=${3:-}
build_dir=${ORVANTA_BUILD_DIR:-build}

if [[ ! -x $build_dir/orvanta_gui || ! -x $build_dir/tests/programs/offline_replay || ! -x $build_dir/tests/programs/screen_grab ]]; then
  scripts/setup.sh "$build_dir"
fi

program_folder=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-screenshot-XXXXXX")
replay_output=$(mktemp "${TMPDIR:-/tmp}/orvanta-replay-XXXXXX")
"$build_dir"/tests/programs/offline_replay --port 0 >"$replay_output" &
replay_pid=$!
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  kill "$replay_pid" 2>/dev/null || true
  wait "$replay_pid" 2>/dev/null || true
  rm -f "$replay_output"
  rm -rf "$program_folder"
}
trap cleanup EXIT

url=""
for _ in $(seq 1 300); do
  url=$(head -n 1 "$replay_output")
  [[ -n $url ]] && break
  kill -0 "$replay_pid" 2>/dev/null || { echo "The offline replay did not start." >&2; exit 1; }
  sleep 0.1
done
[[ -n $url ]] || { echo "The offline replay names no address." >&2; exit 1; }

export ORVANTA_ROOT=$program_folder ORVANTA_BASE_URL=$url ORVANTA_WAMO_API_URL=$url/api/wamo
# The window remembers its layout in the user's settings: a picture starts from the defaults and
# leaves the user's settings alone.
export XDG_CONFIG_HOME=$program_folder/config
"$build_dir"/orvanta_gui --fetch-once --mpec-count "$count" >/dev/null

mkdir -p "$(dirname "$output")"
if [[ -n $size ]]; then
  [[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "Give the size as WIDTHxHEIGHT, not: $size" >&2; exit 2; }
  # ORVANTA_SCREENSHOT_SCREEN: a larger virtual screen, e.g. 2560x1600 with QT_SCALE_FACTOR=2.
  xvfb-run --auto-servernum --server-args="-screen 0 ${ORVANTA_SCREENSHOT_SCREEN:-$size}x24" \
    "$build_dir"/tests/programs/window_picture "$output" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" \
    "${ORVANTA_SCREENSHOT_DELAY:-6}"
  echo "Picture written: $output"
  exit 0
fi
# The window on a screen of its own size, so that the screen is the window; the picture is taken
# once the cache is loaded and the window shown (a few seconds).
xvfb-run --auto-servernum --server-args="-screen 0 1240x820x24" bash -c '
  set -euo pipefail
  "$1"/orvanta_gui &
  gui=$!
  sleep "${ORVANTA_SCREENSHOT_DELAY:-6}"
  status=0
  "$1"/tests/programs/screen_grab "$2" || status=$?
  kill "$gui" 2>/dev/null || true
  wait "$gui" 2>/dev/null || true
  exit "$status"
' screenshot "$build_dir" "$output"
echo "Picture written: $output"
