// Addresses as the break list and the Break window show them: a symbol's
// name where one starts at the address, else the number; the Break window
// names a source line that starts there by its file and line, the
// listing's symbol column an address inside a symbol as name+offset.
#include "core/run/break_commands.h"
#include "core/v850/disasm_symbols.h"
#include "core/console/format_text.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"

namespace {
// The symbol exactly at the address, marker bytes dropped; false none.
bool ExactSymbol(u32 address, char* name, u32 size) {
  char raw[128];
  if (!DisasmLookups.codeSymbol || !DisasmLookups.codeSymbol(address, address, raw, sizeof raw)) return false;
  u32 n = 0;
  for (const char* p = raw; *p && n + 1 < size; ++p)
    if (static_cast<u8>(*p) != 0xFF && static_cast<u8>(*p) != 0xFE) name[n++] = *p;
  name[n] = 0;
  return n > 0;
}

// The store's text of the nearest symbol at or below the address ("name" or
// "name+offset"), its marker bytes dropped; empty when there is none.
void NearestSymbolText(u32 address, char* text, u32 size) {
  const char* raw = AddressToSymbolText(address, 1);
  u32 n = 0;
  for (const char* p = raw ? raw : ""; *p && n + 1 < size; ++p)
    if (static_cast<u8>(*p) != 0xFF && static_cast<u8>(*p) != 0xFE) text[n++] = *p;
  text[n] = 0;
}

// "file:line" of the source line that starts at the address (the file
// without its directories); false when none does.
bool SourceLineAt(u32 address, char* text, u32 size) {
  u32 line = 0;
  const char* file = AddressToLine(address, &line);
  if (!file || !*file) return false;
  FormatText(text, size, "%s:%lu", FileNamePart(file), line);
  return true;
}
}  // namespace

void FormatSymbolicAddress(char* buffer, u32 size, u32 address, int mode) {
  if (size == 0) return;
  char name[128];
  bool named = ExactSymbol(address, name, sizeof name);
  if (mode == 0) {
    // Exactly 15 columns: the name, or the source line, cut or padded.
    u32 n = 0;
    if (!named) named = SourceLineAt(address, name, sizeof name);
    if (named)
      for (; name[n] && n < 15 && n + 1 < size; ++n) buffer[n] = name[n];
    for (; n < 15 && n + 1 < size; ++n) buffer[n] = ' ';
    buffer[n] = 0;
    return;
  }
  if (mode == 3) {  // the listing's symbol text: the name or name+offset, empty when none
    if (!named) NearestSymbolText(address, name, sizeof name);
    StrCopyBounded(buffer, size, name);
    return;
  }
  if (!named) {
    FormatText(buffer, size, "0x%lx", address);
    return;
  }
  u32 n = StrCopyBounded(buffer, size, name);
  if (mode == 2) FormatText(buffer + n, size - n, " (%lx)", address);
}
