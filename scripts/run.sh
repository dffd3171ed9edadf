#!/usr/bin/env bash
# Builds the program and starts it. Unless --hardware is given (or
# KORVAN_HARDWARE=1), a simulated module answers on COM1 at 9600 baud, so the
# program can be tried without a module; it stops when the program ends.
# Usage: run.sh [--hardware] [further module-sim options, e.g. --memory FILE]
set -euo pipefail
cd "$(dirname "$0")/.."

hardware="${KORVAN_HARDWARE:-0}"
sim_args=()
for arg in "$@"; do
  case "$arg" in
    --hardware) hardware=1 ;;
    *) sim_args+=("$arg") ;;
  esac
done

bash scripts/deps.sh --run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target Programmer_Korvan module-sim

if [ "$hardware" = "1" ]; then
  exec build/bin/Programmer_Korvan
fi

# A COM1 in the program's directory takes precedence over /dev/ttyS0; an
# installer's own link there is left alone.
if [ -e build/bin/COM1 ] && [ ! -L build/bin/COM1 ]; then
  echo "build/bin/COM1 exists and is not a link; start with --hardware or remove it" >&2
  exit 1
fi
if [ -L build/bin/COM1 ] && [[ "$(readlink build/bin/COM1)" != /dev/pts/* ]]; then
  echo "build/bin/COM1 points at $(readlink build/bin/COM1); start with --hardware to use it" >&2
  exit 1
fi

rm -f build/bin/COM1  # a link left by a simulator that did not end cleanly
build/bin/module-sim --link build/bin/COM1 --pace "${sim_args[@]}" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
# The link appears once the simulator listens; give it a few seconds at most.
for _ in $(seq 50); do
  [ -e build/bin/COM1 ] && break
  kill -0 "$sim" 2>/dev/null || { echo "module-sim did not start" >&2; exit 1; }
  sleep 0.1
done
echo "Simulated module on build/bin/COM1 (port 1 in the program's port dialog)"
build/bin/Programmer_Korvan
