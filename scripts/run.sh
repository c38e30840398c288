#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it. "Makro.dat" lives beside the
# program, in build/release/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF
cmake --build build/release -j"$(nproc)"
exec build/release/bin/korvozant "$@"
