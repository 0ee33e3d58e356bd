#!/usr/bin/env bash
# Sets up everything and runs the program; arguments go to the program. Without arguments the
# window opens; with --fetch-once the cache is refreshed in the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
exec build/orvanta_gui "$@"
