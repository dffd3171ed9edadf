#!/usr/bin/env bash
# Checks the format of the tree, builds everything with the full warnings as
# errors (KORVAN_WERROR) and runs every test, then builds the core alone under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs its tests again,
# then runs every fuzz target for a short while (scripts/fuzz.sh --short).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# The tree's format (.clang-format): a file clang-format would change fails here.
bash scripts/check-format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DKORVAN_WERROR=ON
cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVAN_CORE_ONLY=ON -DKORVAN_SANITIZE=ON -DKORVAN_WERROR=ON
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs")

bash scripts/fuzz.sh --short
