#!/bin/bash
# Rebuilds demo.elf from demo.c for the V850E, the simulated chip, with the
# V850 cross toolchain (GCC with DWARF 2 debug information as the debugger
# reads it). The compiler is the v850-elf-gcc in the folder
# V850_TOOLCHAIN_DIR names (or its bin/), else the one on PATH, else the
# shared toolchain beside the checkout (or where KESTRAM_SHARED_TOOLS names).
set -euo pipefail
cd "$(dirname "$0")"
if [ -n "${V850_TOOLCHAIN_DIR:-}" ]; then
  for dir in "$V850_TOOLCHAIN_DIR/bin" "$V850_TOOLCHAIN_DIR"; do
    if [ -x "$dir/v850-elf-gcc" ]; then
      PATH="$dir:$PATH"
      break
    fi
  done
elif ! command -v v850-elf-gcc > /dev/null; then
  helper="${KESTRAM_SHARED_TOOLS:-../../../shared/tools}/v850-toolchain"
  if [ -x "$helper" ]; then PATH="$("$helper"):$PATH"; fi
fi
if ! command -v v850-elf-gcc > /dev/null; then
  echo "build.sh: no v850-elf-gcc: put the V850 cross GCC on PATH or name its folder in V850_TOOLCHAIN_DIR" >&2
  exit 1
fi
v850-elf-gcc -mv850e -O0 -g -gdwarf-2 -gstrict-dwarf -ffreestanding -fno-builtin -Wall \
  -fdebug-prefix-map="$PWD"=. -nostdlib -nostartfiles -T demo.ld crt0.S demo.c -lgcc -o demo.elf
