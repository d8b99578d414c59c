// What the disassembler asks of the symbol store and the target when it
// annotates operands. Each lookup writes a text (name, or name+offset) and
// returns true, or returns false when there is nothing to show.
#pragma once
#include <cstddef>

#include "core/runtime/core_types.h"

// A local register variable held in `reg` in the scope of `codeAddress`.
bool FindRegisterVariableName(u32 codeAddress, unsigned reg, char* text, size_t size);
// The symbol at gp + displacement (gp = R4), an offset allowed.
bool FindGpRelativeSymbol(u32 codeAddress, i32 displacement, char* text, size_t size);
// The symbol exactly at `target` (a branch or call target).
bool FindCodeSymbolAt(u32 codeAddress, u32 target, char* text, size_t size);
// CALLT's target, CTBP + the halfword at CTBP + 2 x index, when the target is
// stopped and the table can be read.
bool ReadCalltTarget(unsigned index, u32* target);

// The lookups the disassembler calls; they start as the functions above.
// Tests put their own in to check where annotations go.
struct DisasmSymbolLookups {
  bool (*registerVariable)(u32 codeAddress, unsigned reg, char* text, size_t size);
  bool (*gpRelative)(u32 codeAddress, i32 displacement, char* text, size_t size);
  bool (*codeSymbol)(u32 codeAddress, u32 target, char* text, size_t size);
  bool (*calltTarget)(unsigned index, u32* target);
};
extern DisasmSymbolLookups DisasmLookups;
