#!/usr/bin/env bash
# Installs what is missing, builds Kadenzo and runs every test.
# With --sanitize: the same in a second build folder (build-sanitize) with
# AddressSanitizer and UndefinedBehaviorSanitizer; any finding fails the test.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
if [ "${1:-}" = "--sanitize" ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKADENZO_SANITIZE=ON
  cmake --build build-sanitize -j"$(nproc)"
  cd build-sanitize
  export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
  exit 0
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
