#!/bin/bash
# Rebuilds demo.elf from demo.c for the V850E, the simulated chip, with the
# V850 cross toolchain (GCC with DWARF 2 debug information as the debugger
# reads it).
set -euo pipefail
cd "$(dirname "$0")"
TOOLS="${V850_TOOLCHAIN_DIR:-}"
if [ -z "$TOOLS" ]; then
  # The shared toolchain beside the checkout, or the folder KESTRAM_SHARED_TOOLS names.
  TOOLS="$("${KESTRAM_SHARED_TOOLS:-../../../shared/tools}/v850-toolchain")"
fi
export PATH="$TOOLS:$PATH"
v850-elf-gcc -mv850e -O0 -g -gdwarf-2 -gstrict-dwarf -ffreestanding -fno-builtin -Wall \
  -fdebug-prefix-map="$PWD"=. -nostdlib -nostartfiles -T demo.ld crt0.S demo.c -lgcc -o demo.elf
