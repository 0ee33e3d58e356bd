#!/usr/bin/env bash
# Runs the program's main job end to end without internet: builds (scripts/setup.sh), starts the
# offline replay of MPC pages and WAMO answers on a free port of 127.0.0.1, refreshes into a new
# temporary program folder and stops the replay again. The program folder is kept for a look.
# Usage: scripts/offline_demo.sh [MPEC-COUNT] [REPLAY-OPTIONS]
#   MPEC-COUNT    --mpec-count of the refresh (default 20)
#   REPLAY-OPTIONS passed to build/tests/programs/offline_replay, e.g. --with-real-fixtures
set -euo pipefail
cd "$(dirname "$0")/.."
count=20
if (($# > 0)) && [[ $1 != -* ]]; then
  count=$1
  shift
fi

scripts/setup.sh build

program_folder=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-offline-XXXXXX")
replay_output=$(mktemp "${TMPDIR:-/tmp}/orvanta-replay-XXXXXX")
build/tests/programs/offline_replay --port 0 "$@" >"$replay_output" &
replay_pid=$!
# shellcheck disable=SC2317  # called by the trap
stop_replay() {
  kill "$replay_pid" 2>/dev/null || true
  wait "$replay_pid" 2>/dev/null || true
  rm -f "$replay_output"
}
trap stop_replay EXIT

url=""
for _ in $(seq 1 300); do
  url=$(head -n 1 "$replay_output")
  [[ -n $url ]] && break
  if ! kill -0 "$replay_pid" 2>/dev/null; then
    echo "The offline replay did not start." >&2
    exit 1
  fi
  sleep 0.1
done
if [[ -z $url ]]; then
  echo "The offline replay names no address." >&2
  exit 1
fi

echo "Offline replay: $url"
echo "Program folder: $program_folder"
status=0
ORVANTA_ROOT="$program_folder" ORVANTA_BASE_URL="$url" ORVANTA_WAMO_API_URL="$url/api/wamo" \
  build/orvanta_gui --fetch-once --mpec-count "$count" || status=$?
echo "Program folder: $program_folder"
exit "$status"
