// The saved break-point list: built as text before a program load (and by
// "BS"), replayed through "BP" afterwards (and by "BL").
#include "core/run/break_list_text.h"
#include "core/run/break_commands.h"
#include "core/run/break_origin.h"
#include "core/run/break_table.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/codeview/code_area.h"
#include "core/console/format_text.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"
#include "core/runtime/message_numbers.h"

namespace {
// Console output stays off for the replay, also when it is abandoned.
struct ConsoleOffScope {
  u8 saved = ConsoleOutputOn;
  ConsoleOffScope() { ConsoleOutputOn = 0; }
  ~ConsoleOffScope() { ConsoleOutputOn = saved ? saved : 1; }
};

constexpr int kMsgNoBreakPoint = 723;  // "ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません"
constexpr u32 kStatusNoBreak = 3;      // the same on the status line

struct CommandLineScope {
  char line[CommandLineSize];
  const char* parse = ParsePointer;
  CommandLineScope() { StrCopyBounded(line, sizeof line, CommandLine); }
  ~CommandLineScope() {
    StrCopyBounded(CommandLine, CommandLineSize, line);
    ParsePointer = parse;
  }
};

// Whether an earlier row has the same origin text: the rows of one line's
// copies are one break point of the list.
bool OriginSavedBefore(int row) {
  const char* origin = BreakTextOf(BreakTable[row].origin);
  if (!origin) return false;
  for (int i = 0; i < row; ++i) {
    const char* other = BreakTextOf(BreakTable[i].origin);
    if (other && StrCompare(other, origin) == 0) return true;
  }
  return false;
}
}  // namespace

void BuildSavedBreakList(char* text, u32 size) {
  if (size == 0) return;
  u32 used = 0;
  text[0] = 0;
  for (int i = 0; i < BreakCount; ++i) {
    const BreakPointRecord& row = BreakTable[i];
    if (OriginSavedBefore(i)) continue;
    char line[CommandLineSize + 160];
    char symbol[kBreakOriginSize];
    // The place as it was named when the row was set; a row set by its
    // address by the symbol that starts there, else by the number.
    if (const char* origin = BreakTextOf(row.origin))
      StrCopyBounded(symbol, sizeof symbol, origin);
    else
      FormatSymbolicAddress(symbol, sizeof symbol, row.address, 1);
    u32 n = FormatText(line, sizeof line, "%s %s,%u", row.state ? "E" : "D", symbol, row.passCount);
    const char* command = BreakTextOf(row.command);
    if (command) n += FormatText(line + n, sizeof line - n, ",%s", command);
    n += FormatText(line + n, sizeof line - n, "\r\n");
    // A row that does not fit whole (a long command) is left out.
    if (used + n + 1 > size) continue;
    CopyBytes(line, text + used, n);
    used += n;
    text[used] = 0;
  }
}

void SaveBreakPoints(int quiet) {
  if (BreakCount == 0) {
    if (!quiet) ReportError(kMsgCommandError);
    return;
  }
  if (!quiet) ConPutString("\nSave Break Point");
  char text[SavedBreakListSize];
  BuildSavedBreakList(text, sizeof text);
  FreeBreakText(SavedBreakListHandle);
  SavedBreakListHandle = StoreBreakText(text);
  if (!SavedBreakListHandle && !quiet) ReportError(kMsgStoreFull);
}

void SetSavedBreakListText(const char* source) {
  FreeBreakText(SavedBreakListHandle);
  SavedBreakListHandle = 0;
  if (!source || !*source) return;
  // Each line is cut to what a command line holds ("BP " and the line).
  char text[SavedBreakListSize];
  u32 used = 0;
  const u32 lineLimit = CommandLineSize - 4;
  const char* p = source;
  while (*p) {
    const char* end = p;
    while (*end && *end != '\r' && *end != '\n') ++end;
    u32 length = static_cast<u32>(end - p);
    if (length > lineLimit) length = lineLimit;
    if (length > 0 && used + length + 3 <= sizeof text) {
      CopyBytes(p, text + used, length);
      used += length;
      text[used++] = '\r';
      text[used++] = '\n';
    }
    p = end;
    if (*p == '\r') ++p;
    if (*p == '\n') ++p;
  }
  text[used] = 0;
  if (used) SavedBreakListHandle = StoreBreakText(text);
}

void LoadBreakPoints() {
  const char* saved = BreakTextOf(SavedBreakListHandle);
  if (!saved) {
    ReportError(kMsgCommandError);
    return;
  }
  char work[SavedBreakListSize];
  StrCopyBounded(work, sizeof work, saved);
  // The lines that set nothing (a line without code, a symbol the program
  // no longer has, a full table), told after the replay.
  const char* failed[SavedBreakListSize / 4];
  u32 failedCount = 0;
  {
    CommandLineScope commandLine;
    ConsoleOffScope quiet;
    char* p = work;
    while (*p) {
      char letter = *p;
      char* cr = p;
      while (*cr && *cr != '\r') ++cr;
      if (!*cr) break;  // a line without CR ends the replay
      *cr = 0;
      ErrorWord = 0;
      StrCopyBounded(CommandLine, CommandLineSize, *p ? p + 1 : p);
      ParsePointer = CommandLine;
      // A line's copies are the rows it set, at the table's end.
      const int set = BreakPointCommandBody(true);
      if (ErrorWord && failedCount < sizeof failed / sizeof failed[0]) failed[failedCount++] = p;
      if (letter == 'D' || letter == 'd')
        for (int row = BreakCount - set; row < BreakCount; ++row) {
          BreakTable[row].state = 0;
          ReleaseEmulatorBreak(BreakTable[row].address, row);
        }
      p = cr + 1;
      if (*p == '\n') ++p;
    }
  }
  // Typed, each in the command area; from the Break window, in a box (a
  // service writes nothing there) and on the status bar.
  char box[SavedBreakListSize + 64];
  u32 used = failedCount ? FormatText(box, sizeof box, "%s", MessageString(kMsgNoBreakPoint)) : 0;
  for (u32 i = 0; i < failedCount; ++i) {
    if (InsideInterpreter) {
      ConPutString("\n ");
      ConPutString(MessageString(kMsgNoBreakPoint));
      ConPutString(" : ");
      ConPutString(failed[i]);
    } else if (used < sizeof box) {
      used += FormatText(box + used, sizeof box - used, "\n%s", failed[i]);
    }
  }
  if (failedCount && !InsideInterpreter) {
    SetCoreStatus(kStatusNoBreak, StatusString);
    ShowCoreMessage(0, box);
  }
  if (InsideInterpreter) {
    CoreRequestBlock.params.breakChange.flag = 1;
    RaiseGuiRequest(RequestRefreshBreak);
    DrawCodeArea();
    ListBreakPoints();
  }
}

const char* TransferBreakListText(const char* text) {
  if (text) {
    if (*text) SetSavedBreakListText(text);
    return BreakTextOf(SavedBreakListHandle);
  }
  SaveBreakPoints(1);
  const char* saved = BreakTextOf(SavedBreakListHandle);
  return saved ? saved : "";
}

// The synchronous bridge's reload (mode 9) and quiet save (mode 10).
void ApplySavedBreakList() { LoadBreakPoints(); }
void SaveBreakListText() { SaveBreakPoints(1); }
