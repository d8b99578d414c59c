// The file or function range around the PC.
#include "debuginfo/store/function_at_pc.h"

#include "core/target/register_file.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"

namespace {
// Finds the code range around the PC, either of a module or of a function, and leaves its name in
// MessageText. For a function, the nearest global symbol and the scope records each offer a range,
// and FindFunctionAtPC picks one. A result of 0 leaves the caller's range unwritten.
constexpr u32 kLastSymbolBytes = 1024;

int FindModuleAtPc(u32 pc, FunctionRange* out) {
  for (u32 i = 0; i < ModuleCount; ++i) {
    const SourceModule* m = ModuleAt(i);
    if (m == nullptr || m->lineCount == 0 || m->lowAddress == 0xFFFFFFFFu) continue;
    // size is the offset of the last address inside: low 0x1000 with size 0xFF covers 0x1000 to
    // 0x10FF, hence the + 1 below. Testing the low bound first keeps the subtraction from
    // wrapping.
    if (pc < m->lowAddress || pc - m->lowAddress > m->size) continue;
    CurrentModule = static_cast<u16>(i);
    out->start = m->lowAddress;
    out->size = m->size + 1;
    NameText(m->name, MessageText, MessageTextSize);
    return 1;
  }
  return 0;
}

// The global symbol at or below the PC and where the next one starts.
bool SymbolAtPc(u32 pc, FunctionRange* range, const char** name) {
  // The result is one-based with 0 for none, so as an index it already names the following symbol.
  const u32 position = FindSymbolByAddress(pc);
  if (position == 0) return false;
  const GlobalSymbol* symbol = SymbolByAddressIndex(position - 1);
  if (symbol->address == 0xFFFFFFFFu) return false;
  u32 end = symbol->address + kLastSymbolBytes;
  for (u32 p = position; p < SymbolCount; ++p) {
    const GlobalSymbol* next = SymbolByAddressIndex(p);
    if (next->address == 0xFFFFFFFFu) break;
    // Symbols sharing the address are passed over, as they would give an empty range: 0x1000,
    // 0x1000, 0x1040 gives size 0x40. Without a higher symbol the range is 1024 bytes.
    if (next->address > symbol->address) {
      end = next->address;
      break;
    }
  }
  range->start = symbol->address;
  range->size = end - symbol->address;
  *name = SymbolName(symbol);
  return true;
}
}  // namespace

int FindFunctionAtPC(int mode, FunctionRange* out) {
  // Bit 0 is dropped, so 0x1001 is looked up as 0x1000.
  const u32 pc = CurrentProgramCounter() & ~1u;
  if (mode == FunctionAtPcModule) return FindModuleAtPc(pc, out);

  FunctionRange symbolRange{};
  const char* symbolName = nullptr;
  const bool haveSymbol = SymbolAtPc(pc, &symbolRange, &symbolName);
  bool haveScope = false;
  FunctionRange scopeRange{};
  NameHandle scopeName{};
  // FirstBlockFound is read only after the search has succeeded; it is one-based, with 0 for none.
  if (FindInnermostScope(pc) != 0 && FirstBlockFound != 0) {
    const ScopeRecord* function = ScopeAt(FirstBlockFound - 1u);
    if (function->location != 0xFFFFFFFFu) {
      scopeRange = {function->location, function->size};
      scopeName = function->name;
      haveScope = true;
    }
  }
  // The scope wins only if it starts above the symbol, as with a function at 0x1080 behind a
  // symbol at 0x1000. On equal starts the symbol's name and range are used.
  if (haveScope && (!haveSymbol || scopeRange.start > symbolRange.start)) {
    *out = scopeRange;
    NameText(scopeName, MessageText, MessageTextSize);
    return 1;
  }
  if (!haveSymbol) return 0;
  *out = symbolRange;
  StrCopyBounded(MessageText, MessageTextSize, symbolName);
  return 1;
}
