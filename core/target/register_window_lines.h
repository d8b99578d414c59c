// The lines of the Register window, built by the core on the front end's
// stack.
#pragma once
#include "core/runtime/core_types.h"

// Bit 0 decimal, 1 memory at the value, 2 symbol, 8 system registers,
// 9 float.
extern u16 RegisterViewFlags;
enum : u16 {
  RegViewDecimal = 0x001, RegViewMemory = 0x002, RegViewSymbol = 0x004, RegViewSystem = 0x100,
  RegViewFloat = 0x200,
};
// Looks up the symbol text of an address (with an offset); false when none.
// Filled by the debug-information store; null until then.
extern bool (*RegisterSymbolLookup)(u32 address, char* text, u32 size);

int GetRegisterRowCount();
// One row's text into buffer (size bytes); returns its length.
u32 FormatRegisterLine(char* buffer, u32 size, int row);
// The edit dialog's name and "0x%08lX" value of a row (both empty for the
// separator).
void GetRegisterNameValue(char* name, u32 nameSize, char* value, u32 valueSize, int row);
// The register dialogs' notifications; they do nothing.
void OnFlagDialogOpen();
void OnRegisterEditDone();
