#!/usr/bin/env bash
# Sets up, builds and starts the windowed debugger on the simulated target
# with the demo program; without a display it runs the headless demo instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only the two programs it may start and what they need (the emulator
# library, the help set, the I/O definition files); scripts/test.sh builds
# the tests and benchmarks.
cmake --build build -j "$(nproc)" --target kestram kestram-headless
# The demo runs in a working copy under build/ (scripts/demo_workdir.sh), so
# that a checkout stays clean.
cd "$(bash scripts/demo_workdir.sh)"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$OLDPWD/build/frontend/kestram" "$@"
fi
echo "start.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset): running the headless demo instead" >&2
exec "$OLDPWD/build/batch/kestram-headless" -XC "$@" < demo.cmd
