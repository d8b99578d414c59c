// The break-point commands: BP sets, deletes and lists; BE, BD and BC
// enable, disable and clear rows by number; BS and BL save and load the
// list text.
#include "core/run/break_commands.h"

#include "core/run/break_origin.h"
#include "core/run/break_table.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/codeview/code_area.h"
#include "core/console/format_text.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/number_list.h"
#include "core/console/paged_newline.h"
#include "core/runtime/parse.h"
#include "core/target/target_run_state.h"
#include "core/runtime/message_numbers.h"

namespace {
// Tells the Break window (flag 1: reload its rows) and redraws the code
// area's break marks.
void AnnounceBreakChange(u16 flag) {
  if (!InsideInterpreter) return;
  CoreRequestBlock.params.breakChange.flag = flag;
  RaiseGuiRequest(RequestRefreshBreak);
  DrawCodeArea();
}

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
}  // namespace

int BreakPointCommandBody(bool savedList) {
  const char* p = SkipBlanks();
  if (*p == 0) {
    ListBreakPoints();
    return 0;
  }
  if (TargetRunState & 1) {
    ReportError(kMsgTargetRunning);
    return 0;
  }
  ErrorWord = 0;
  // A source line takes a row per copy of its code; an address expression
  // one row. Each row keeps how its place was named.
  LineCopies copies{};
  char origin[kBreakOriginSize] = "";
  const LineOperandKind kind = ParseLineOperand(&copies, origin, sizeof origin, savedList);
  if (kind == LineOperandKind::Bad) {
    ReportError(kMsgBadAddress);
    return 0;
  }
  if (kind == LineOperandKind::NotALine) {
    const char* start = ParsePointer;
    u32 address = ParseExpression();
    if (ErrorWord) {
      ReportError(kMsgBadAddress);
      return 0;
    }
    copies.count = 1;
    copies.addresses[0] = address;
    if (!SymbolOrigin(start, static_cast<u32>(ParsePointer - start), address, origin, sizeof origin)) {
      origin[0] = 0;
      // The saved list names a place by a symbol or a number: a symbol
      // whose offset runs past it in this program sets nothing.
      if (savedList && IsNameStart(*start)) {
        ReportError(kMsgBadAddress);
        return 0;
      }
    }
  }
  u32 pass = 1;
  bool hasCommand = false;
  if (*SkipBlanks() == ',') {
    ++ParsePointer;
    if (*SkipBlanks() != ',') {
      pass = ParseDecimal();
      if (ErrorWord || pass > 0xFFFF) {
        ReportError(kMsgBadData);
        return 0;
      }
    }
    if (*SkipBlanks() == ',') {
      ++ParsePointer;
      hasCommand = true;
    }
  }
  if (!hasCommand && *SkipBlanks()) {
    ReportError(kMsgBadData);
    return 0;
  }
  // Pass count 0 deletes the break at the address rather than setting
  // one; it says so, so that a break typed with 0 is not lost unseen.
  int set = 0;
  if (pass == 0)
    ReportInfo(DeleteBreakPoints(copies.addresses, copies.count) == 0 ? kMsgPassZeroDeleted : kMsgPassZeroNone);
  else if (copies.more)
    ReportError(kMsgTableFull);  // more copies than the table has rows
  else
    set = SetBreakPoints(copies.addresses, copies.count, static_cast<u16>(pass), hasCommand, origin[0] ? origin : nullptr);
  if (ConsoleOutputOn) AnnounceBreakChange(1);
  return set;
}

void CmdBreakPoint() { BreakPointCommandBody(); }

void CmdBreakSet() {
  char letter = ParsePointer > CommandLine ? UpperLetter(ParsePointer[-1]) : 0;
  if (TargetRunState & 1) {
    ReportError(kMsgTargetRunning);
    return;
  }
  if (letter == 'S') {
    SaveBreakPoints(0);
  } else if (letter == 'L') {
    LoadBreakPoints();
  } else if (letter == 'E' || letter == 'D' || letter == 'C') {
    u16 rows[NumberListCapacity];
    // The list is read before the emulator's breaks are touched: a bad
    // list leaves them as the table shows them.
    int count = ParseNumberList(rows, BreakCount, NumberListCapacity);
    if (count < 0) return;
    const u8 state = letter == 'E' ? 1 : letter == 'D' ? 0 : 2;
    RemoveAllEmulatorBreaks();
    if (count == 0) {
      for (int i = 0; i < BreakCount; ++i) BreakTable[i].state = state;
    } else {
      for (int i = 0; i < count; ++i) BreakTable[rows[i]].state = state;
    }
    for (int i = BreakCount; i-- > 0;)
      if (BreakTable[i].state == 2) RemoveBreakRow(i);
    if (HitBreakNumber > BreakCount) HitBreakNumber = 0;
    SetAllEmulatorBreaks();
  } else {
    ReportError(kMsgCommandError);
    return;
  }
  AnnounceBreakChange(0);
}

void ListBreakPoints() {
  PagingLineCount = 1;  // page-wise: the user may stop the listing
  ConPutString("\nNO E/D Address\t      Pass\t\t    Command");
  for (int i = 0; i < BreakCount; ++i) {
    const BreakPointRecord& row = BreakTable[i];
    if (NewLinePaged()) break;
    ConsolePrintf("%2d  %c  ", i + 1, row.state ? 'E' : 'D');
    ConsolePrintf("%08lx      ", row.address);
    ConsolePrintf("%5u ", row.passCount);
    char symbol[64];
    FormatSymbolicAddress(symbol, sizeof symbol, row.address, 3);
    const char* command = BreakTextOf(row.command);
    ConsolePrintf("%-15s : %s", symbol, command ? command : "");
  }
  PagingLineCount = 0;
}
