#!/usr/bin/env bash
# Installs what building and running need, builds the program and starts it. It is a window
# program: it needs a graphical session. "Makro.dat" lives beside the program, in
# build/release/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF
cmake --build build/release -j"$(nproc)"

program="$PWD/build/release/bin/korvozant"
# Without a display Qt aborts with a core dump and a hint to reinstall; say what is missing.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MESSAGE

KorvoZant was not started: it is a window program and needs a graphical session, but no
display is set (neither DISPLAY nor WAYLAND_DISPLAY, nor QT_QPA_PLATFORM).
The program is built: $program
Start it in a desktop session, or log in with X forwarding (ssh -X) and start it there.
MESSAGE
  exit 1
fi
exec "$program" "$@"
