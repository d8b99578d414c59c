// "X": the global symbols by address, optionally filtered by a wildcard
// pattern, and the dumps of the store's tables ("%%GLOBAL%%", "%%LOCAL%%",
// "%%CHAIN%%", "%%LINE%%").
#include "debuginfo/store/cmd_symbol_list.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/runtime/parse.h"
#include "core/runtime/wildcard_match.h"
#include "core/console/console_output.h"
#include "core/console/paged_newline.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"

namespace {
// Runs the X command: CmdSymbolList takes the operand at the command-line position and either
// dumps one of the store's tables or lists the global symbols. Output lines are begun by
// NewLinePaged, and a nonzero result from it ends the running listing at once. PagingLineCount is
// shared with the pager, so it is set before the listing and cleared after it. The text itself is
// formatted by Print into a bounded buffer, which cuts an overlong piece at 599 characters.
[[gnu::format(printf, 1, 2)]] void Print(const char* format, ...) {
  char line[600];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  ConPutString(line);
}

// Unless CaseSensitiveNames is 1, both strings are folded to upper case in local copies, so the
// operand and the stored name stay unchanged.
bool MatchesPattern(const char* pattern, const char* name) {
  if (CaseSensitiveNames == 1) return WildcardMatch(pattern, name);
  char p[256], n[1024];
  StrCopyBounded(p, sizeof p, pattern);
  StrCopyBounded(n, sizeof n, name);
  for (char* c = p; *c; ++c) *c = UpperAscii(*c);
  for (char* c = n; *c; ++c) *c = UpperAscii(*c);
  return WildcardMatch(p, n);
}

void ListSymbols(const char* pattern, bool withAux) {
  for (u32 position = 0; position < SymbolCount; ++position) {
    const GlobalSymbol* s = SymbolByAddressIndex(position);
    const char* name = SymbolName(s);
    // Unnamed symbols and those the pattern rejects are skipped before NewLinePaged, so they take
    // up no line of the page.
    if (name[0] == 0) continue;
    if (pattern && !MatchesPattern(pattern, name)) continue;
    if (NewLinePaged()) return;
    Print("%08lx %s", static_cast<unsigned long>(s->address), name);
    // The same 32 bits are shown signed and in hex: an aux of 0xFFFFFFFF prints as
    // CHAIN=-1(ffffffff).
    if (withAux) Print(" CHAIN=%ld(%08lx)", static_cast<long>(static_cast<i32>(s->aux)), static_cast<unsigned long>(s->aux));
  }
}

// Only blanks may follow the keyword. An operand such as "%%LINE%% x" therefore fails here and
// ends up as a wildcard pattern in CmdSymbolList.
bool KeywordIs(const char* operand, const char* keyword) {
  const char* behind = MatchKeywordAt(keyword, operand);
  return behind != nullptr && *SkipBlanksIn(behind) == 0;
}
}  // namespace

void DumpScopeRecords() {
  for (u32 i = 0; i < ScopeCount; ++i) {
    const ScopeRecord* r = ScopeAt(i);
    char name[256] = "";
    if (NewLinePaged()) return;
    Print("%4u ", static_cast<unsigned>(i));
    // Working copies, so that a record kind can print zero in the columns that do not apply to it
    // while the record stays as it is.
    u32 type = r->type, size = r->size, link = r->link, location = r->location;
    switch (r->kind) {
      case ScopeUnit:
        NameText(r->name, name, sizeof name);
        Print("t:1        %s", name);
        type = 0;
        break;
      case ScopeBlock:
        Print("   t:2     ");
        type = 0;
        break;
      case ScopeChainEnd:
        Print("   t:ff    ");
        type = size = link = location = 0;
        break;
      default:
        NameText(r->name, name, sizeof name);
        ResolveSpecialName(name, sizeof name, r->type);
        Print("       t:%d %s", r->kind, name);
        break;
    }
    if (r->kind == ScopeBlock || r->kind == ScopeChainEnd) name[0] = 0;
    Print("c:%-8lx s:%-4x n:%-5u ", static_cast<unsigned long>(type), size, link);
    Print("%08lx %s", static_cast<unsigned long>(location), name);
  }
}

void DumpTypeTable() {
  for (u32 id = FirstTableTypeId; id < FirstTableTypeId + TypeIdsUsed; ++id) {
    u8* prefix = TypeRecordPtr(id);
    if (NewLinePaged()) return;
    // An id without a record still gets its line, so the ids in the dump stay consecutive.
    if (prefix == nullptr) {
      Print("%08lx NULL", static_cast<unsigned long>(id));
    } else {
      u32 length = 0;
      const u8* data = PoolEntry(prefix, &length);
      Print("%08lx %5d", static_cast<unsigned long>(id), static_cast<int>(length));
      // The length column gives the full size, but at most 32 bytes follow: a 40-byte record shows
      // 40, then 32 bytes and "..", while a 32-byte record has no dots.
      for (u32 k = 0; k < length && k < 32; ++k) Print(" %02x", data[k]);
      if (length > 32) Print(" ..");
    }
  }
}

void DumpLineTables() {
  for (u32 m = 0; m < ModuleCount; ++m) {
    // LineEntryAt is given just an index, so the module has to be selected first. The selection
    // stays on the last module visited.
    CurrentModule = static_cast<u16>(m);
    const SourceModule* module = ModuleAt(m);
    char name[260];
    NameText(module->name, name, sizeof name);
    if (NewLinePaged()) return;
    Print(" %s", name);
    for (u32 i = 0; i < module->lineCount; ++i) {
      if (NewLinePaged()) return;
      const LineEntry* e = LineEntryAt(i);
      Print("\t%08lx %u", static_cast<unsigned long>(e->address), static_cast<unsigned>(e->line));
    }
  }
}

void CmdSymbolList() {
  if (SymbolCount == 0) ReportInfo(43);  // "デバッグ情報がありません"
  const char* operand = SkipBlanks();
  PagingLineCount = 1;
  if (KeywordIs(operand, "%%LOCAL%%")) {
    DumpScopeRecords();
  } else if (KeywordIs(operand, "%%CHAIN%%")) {
    DumpTypeTable();
  } else if (KeywordIs(operand, "%%LINE%%")) {
    DumpLineTables();
  } else if (KeywordIs(operand, "%%GLOBAL%%")) {
    ListSymbols(nullptr, true);
  } else {
    // An empty operand becomes a null pattern, which ListSymbols takes as no filter.
    ListSymbols(*operand ? operand : nullptr, false);
  }
  // Also reached when the user stops a listing, because the dumps simply return to here.
  PagingLineCount = 0;
}
