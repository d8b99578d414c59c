// The watch list's entries: adding (with its refusals) and deleting.
#include "core/watch/watch_list.h"

#include <algorithm>
#include <cstring>

#include "core/runtime/parse.h"
#include "core/memory/memory_dump.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/string_helpers.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/store/name_handle.h"
#include "core/codeview/code_view_frame.h"
#include "core/codeview/code_view_selection.h"
#include "core/run/cursor_commands.h"
#include "core/watch/display_lines.h"
#include "core/watch/scoped_text.h"

WatchEntry WatchTable[WatchTableSize] = {};
i16 WatchCount = 0;

namespace {
constexpr int kMsgWatchFull = 107;       // "ウォッチの設定ができません"
constexpr int kMsgWatchDuplicate = 50;   // "ウォッチ指定が重複しています"
constexpr u32 kWatchTextSize = LineExpressionSize;

u16 RadixOfIndex(u16 radixIndex) { return radixIndex == 3 ? 10 : radixIndex == 6 ? 8 : 16; }

bool SameMemoryWatch(const WatchEntry& a, const WatchEntry& b) {
  return a.address == b.address && a.second == b.second && a.format == b.format && a.sizeOrType == b.sizeOrType &&
         a.nameLow == b.nameLow && a.nameHigh == b.nameHigh;
}

bool IsDuplicate(const WatchEntry& entry, const char* text) {
  char existing[kWatchTextSize];
  for (int i = 0; i < WatchCount; ++i) {
    const WatchEntry& e = WatchTable[i];
    if (!IsExpressionWatch(entry)) {
      if (SameMemoryWatch(e, entry)) return true;
      continue;
    }
    if (!IsExpressionWatch(e)) continue;
    WatchExpressionText(e, existing, sizeof existing);
    if (std::strcmp(existing, text) == 0) return true;
  }
  return false;
}

// The memory watch of the "W" operand; false after a parse error.
bool ParseMemoryWatch(WatchEntry* entry) {
  const i16 savedLetter = DumpSizeLetter;
  ErrorWord = 0;
  DumpCommandCore(DumpModeWatch);
  DumpSizeLetter = savedLetter;
  if (ErrorWord) return false;
  const DumpParams& d = LastDumpParams;
  *entry = {d.start, 0, RadixOfIndex(d.radixIndex), d.itemsPerLine, static_cast<u16>(d.sizeLetter), d.format};
  return true;
}

// The expression and its type; false when it does not evaluate or uses no
// variable and no cast. Its value need not be there yet.
bool EvaluateWatchExpression(const char* text, u32* type) {
  char expression[kWatchTextSize];
  u32 scope = ProgramCounter;
  if (!SplitScopedCopy(text, expression, sizeof expression, &scope)) return false;
  ExpressionScopeRange = {0, 0};
  ValueRecord value{};
  const i16 error = EvaluateExpressionType(&value, scope, expression);
  if (error != 0 || ErrorWord || ExpressionScopeRange.high == 0) {
    ErrorWord = 0;
    return false;
  }
  *type = value.type;
  return true;
}

int Refuse(int source, int message) {
  if (source == WatchFromCommand && message >= 0) ReportError(message);
  return 1;
}

// The text of an expression watch with blanks around it removed; false
// (nothing copied) when it does not fit.
bool TrimmedCopy(char* out, u32 size, const char* text) {
  out[0] = 0;
  while (*text == ' ' || *text == '\t') ++text;
  u32 n = StrLength(text);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  if (n >= size) return false;
  for (u32 i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
  return true;
}
}  // namespace

void WatchExpressionText(const WatchEntry& e, char* out, u32 size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!IsExpressionWatch(e)) return;
  NameText(static_cast<NameHandle>(e.nameHigh << 16 | e.nameLow), out, size);
}

int AddWatch(int source, const char* text) {
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return 1;
  }
  if (WatchCount >= WatchTableSize) return Refuse(source, kMsgWatchFull);
  WatchEntry entry{};
  char expression[kWatchTextSize] = "";
  // A dump size letter stands right after "W" ("WD 100"); after a blank
  // the operand begins (a name such as "table" is no "T" size).
  const char* command = ParsePointer;
  const char* operand = source == WatchFromCommand ? SkipBlanks() : nullptr;
  if (operand && *operand != '?') {
    ParsePointer = command;
    if (!ParseMemoryWatch(&entry)) return 1;  // the dump parser reported it
  } else {
    bool fits = true;
    if (operand) {
      fits = TrimmedCopy(expression, sizeof expression, operand + 1);
    } else if (source == WatchFromCursor) {
      char selected[kWatchTextSize];
      if (!SelectExpressionInCodeView(selected, sizeof selected, 0)) return 1;
      fits = TrimmedCopy(expression, sizeof expression, selected);
      // On a line of a frame chosen in the Back Trace window the watch
      // keeps to that frame: its text names the frame's address.
      u32 address = 0, frameBase = 0;
      if (!GetCodeCursorAddress(&address, false, false)) address = ProgramCounter;
      const u32 scope = CodeViewScope(address, &frameBase);
      if (fits && !ScopedWatchText(expression, sizeof expression, scope, frameBase)) return Refuse(source, -1);
    } else {
      fits = TrimmedCopy(expression, sizeof expression, text ? text : "");
    }
    // A text too long for a watch line's expression is refused, not cut.
    u32 type = 0;
    if (!fits || expression[0] == 0 || !EvaluateWatchExpression(expression, &type)) return Refuse(source, kMsgBadData);
    entry = {0, 0xFFFFFFFFu, WatchExpressionFormat, type, 0, 0};
  }
  if (IsDuplicate(entry, expression)) return Refuse(source, kMsgWatchDuplicate);
  if (IsExpressionWatch(entry)) {
    const NameHandle name = StoreName(expression);
    if (name == 0) return Refuse(source, kMsgStoreFull);
    entry.nameLow = static_cast<u16>(name & 0xFFFF);
    entry.nameHigh = name >> 16;
  }
  WatchTable[WatchCount++] = entry;
  RaiseGuiRequest(RequestWatch);
  RaiseGuiRequest(RequestRefreshAll);
  return 0;
}

void AddWatchAtCursor() {
  if (AddWatch(WatchFromCursor, nullptr) != 0) SetCoreStatus(4, StatusString);  // "ｳｫｯﾁ登録できません"
}

void DeleteWatchEntries(const u16* numbers, int count) {
  bool selected[WatchTableSize] = {};
  if (count == 0) {
    std::fill(selected, selected + WatchTableSize, true);
  } else {
    for (int i = 0; i < count; ++i)
      if (numbers[i] < WatchTableSize) selected[numbers[i]] = true;
  }
  for (int n = WatchCount - 1; n >= 0; --n) {
    if (!selected[n]) continue;
    int first = 0, lines = 0;
    if (FindWatchLines(n, &first, &lines))
      WatchLineCount = static_cast<i16>(RemoveLines(&DisplayLineBlocks.watch, WatchLineCount, first, lines));
    std::copy(WatchTable + n + 1, WatchTable + WatchCount, WatchTable + n);
    WatchTable[--WatchCount] = {};
  }
}

void DeleteAllWatches() { DeleteWatchEntries(nullptr, 0); }
