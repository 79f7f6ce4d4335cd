#!/usr/bin/env bash
# Installs what is missing, builds Kadenzo, lays out its program folder and starts it from there.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd build/Kadenzo
exec ./Kadenzo "$@"
