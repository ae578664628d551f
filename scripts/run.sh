#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it in the folder that holds the sample ROM.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh build
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF
cmake --build build-run -j "$(nproc)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat >&2 <<MSG
Corvane is built (build-run/app/corvane), but there is no display to show its window on:
neither DISPLAY nor WAYLAND_DISPLAY is set. Run this command from a graphical desktop session
(or over ssh -X). To try it on a headless machine: apt-get install xvfb, then xvfb-run scripts/run.sh
MSG
    exit 1
fi

cd build-run/sample-rom
echo "Starting Corvane in $PWD, the folder of the sample ROM sample.nes: choose Load and open it."
exec "$root/build-run/app/corvane"
