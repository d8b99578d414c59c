// The global symbol names by index for the line editor's name completion:
// the live symbols (deleted ones left out) in the order they were added.
#include "debuginfo/store/symbol_name_index.h"
#include "debuginfo/store/global_symbols.h"

namespace {
// A completion scans the names one after the other: the last answer is
// remembered so that a scan is one pass over the records.
u32 LastIndex = 0xFFFFFFFF;
u32 LastRecord = 0;

const char* LiveSymbolNameAt(u32 index) {
  if (SymbolPageCount == 0) return nullptr;
  u32 live = 0, record = 0;
  if (index != 0 && LastIndex != 0xFFFFFFFF && index >= LastIndex && LastRecord < SymbolCount) {
    live = LastIndex;
    record = LastRecord;
  }
  for (; record < SymbolCount; ++record) {
    const GlobalSymbol* symbol = SymbolAt(record);
    if (symbol->address == 0xFFFFFFFF) continue;
    if (live == index) {
      LastIndex = index;
      LastRecord = record;
      return SymbolName(symbol);
    }
    ++live;
  }
  LastIndex = 0xFFFFFFFF;
  return nullptr;
}
}  // namespace

const char* (*GlobalSymbolNameAt)(u32 index) = LiveSymbolNameAt;
