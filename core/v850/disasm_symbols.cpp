// Symbol annotations of the disassembler: the seams to the symbol store, the
// scope tables, the register file and target memory. Branch targets and
// gp-relative data are looked up among the store's global symbols; CALLT
// targets are read through CTBP while the target is stopped; register
// variables (scope tables) answer "nothing to show".
#include "core/v850/disasm_symbols.h"

#include "core/runtime/string_helpers.h"
#include "core/target/callt_table.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "debuginfo/store/global_symbols.h"

namespace {
bool CopySymbolText(const char* symbol, char* text, size_t size) {
  if (symbol == nullptr || text == nullptr || size == 0) return false;
  StrCopyBounded(text, static_cast<u32>(size), symbol);
  return true;
}
}  // namespace

bool FindRegisterVariableName(u32, unsigned, char*, size_t) { return false; }

bool FindGpRelativeSymbol(u32, i32 displacement, char* text, size_t size) {
  return CopySymbolText(AddressToSymbolText(RegisterFile.r[4] + static_cast<u32>(displacement), 1), text, size);
}

bool FindCodeSymbolAt(u32, u32 target, char* text, size_t size) {
  return CopySymbolText(AddressToSymbolText(target, 0), text, size);
}

bool ReadCalltTarget(unsigned index, u32* target) {
  if (TargetRunning()) return false;
  return ReadCalltEntry(index, target);
}

DisasmSymbolLookups DisasmLookups = {FindRegisterVariableName, FindGpRelativeSymbol,
                                     FindCodeSymbolAt, ReadCalltTarget};
