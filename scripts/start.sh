#!/usr/bin/env bash
# Sets up, builds and starts the debugger on the simulated target with the demo program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
cd examples/demo
exec ../../build/tests/kestram-headless -XC "$@" < demo.cmd
