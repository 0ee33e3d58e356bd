#!/usr/bin/env bash
# Sets up everything and runs the program; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
if (($# == 0)); then set -- --help; fi
exec build/orvanta_gui "$@"
