#!/usr/bin/env bash
# Sets up everything and runs the program; arguments go to the program. Without arguments the
# window opens; with --fetch-once the cache is refreshed in the terminal. The first line says
# which program folder the program uses (see "Program folder" in the README).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
echo "Program folder: $(build/orvanta_gui --program-folder)"
exec build/orvanta_gui "$@"
