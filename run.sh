#!/usr/bin/env bash
# Installs what is missing, builds the reader and starts it: ./run.sh [database.trdb]
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIVANT_TESTS=OFF -DFOLIVANT_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target folivant mervix
exec build/src/ui/folivant "$@"
