#!/usr/bin/env bash
# Sets up, builds and starts the windowed debugger on the simulated target
# with the demo program; without a display it runs the headless demo instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
# The demo runs in a working copy under build/ so that the debugger's files
# (the project file it rewrites, its state file, the memo) never touch the
# committed examples/demo; a copy left from an earlier start keeps the
# user's layouts and notes, and the program files are refreshed.
work=build/demo
mkdir -p "$work"
for f in examples/demo/*; do
  name=$(basename "$f")
  case "$name" in
    kstdruvo.kpj) [ -e "$work/$name" ] || cp "$f" "$work/$name" ;;
    *) cp "$f" "$work/$name" ;;
  esac
done
cd "$work"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ../frontend/kestram "$@"
fi
echo "start.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset): running the headless demo instead" >&2
exec ../tests/kestram-headless -XC "$@" < demo.cmd
