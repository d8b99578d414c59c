// Symbol annotations of the disassembler. These are the seams to the symbol
// store, the scope tables, the register file and target memory; until those
// are connected every lookup answers "nothing to show".
#include "core/disasm_symbols.h"

bool FindRegisterVariableName(u32, unsigned, char*, size_t) { return false; }

bool FindGpRelativeSymbol(u32, i32, char*, size_t) { return false; }

bool FindCodeSymbolAt(u32, u32, char*, size_t) { return false; }

bool ReadCalltTarget(unsigned, u32*) { return false; }

DisasmSymbolLookups DisasmLookups = {FindRegisterVariableName, FindGpRelativeSymbol,
                                     FindCodeSymbolAt, ReadCalltTarget};
