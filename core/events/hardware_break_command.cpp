// BH: the hardware break events (at most four data-access breaks).
#include "core/events/hardware_break_command.h"
#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/console/paged_newline.h"
#include "core/events/event_commands.h"
#include "core/events/event_programming.h"
#include "core/events/masked_value.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/message_numbers.h"

namespace {
// Lists the hardware break events or adds one, depending on the command text behind the name. With
// no text, CmdHardwareBreak prints the table. Otherwise RunEventRowCommand gets the text first,
// and only what it does not take is parsed into a fresh record, compared with the events already
// set and appended.
void ListHardwareBreaks() {
  PagingLineCount = 1;
  ConPutString("\nNO E/D Address    Data   Data.Mask Sts Size Symbol");
  char row[256];
  for (u32 k = 0; k < HardwareBreakEventCount(); ++k) {
    if (NewLinePaged()) break;
    FormatHardwareBreakRow(row, sizeof row, k);
    ConPutString(row);
  }
  PagingLineCount = 0;
}

// address[,access][,/size | ,data]...; false after a format error.
bool ParseHardwareBreak(EventRecord* e) {
  *e = EventRecord{};
  // The data flag is set even when no data operand follows, unlike the access flag, which needs an
  // access that was named.
  e->kind = EventAddressGiven | EventDataGiven;
  e->access = EventAccessReadWrite;
  e->size = EventSizeAny;
  if (*SkipBlanks() == '*') return false;
  // Cleared first because the tests below read it as the result of this command's own operands.
  ErrorWord = 0;
  e->address = ParseExpression();
  if (ErrorWord) return false;
  if (*SkipBlanks() == ',') {
    ++ParsePointer;
    const int access = ParseEventAccess(false);
    if (access < 0) return false;
    if (access > 0) {
      e->access = static_cast<u16>(access);
      e->kind |= EventAccessGiven;
    }
  }
  while (*SkipBlanks() == ',') {
    ++ParsePointer;
    if (*SkipBlanks() == '/') {
      const u16 size = ParseEventSize();
      if (!size) return false;
      e->size = size;
    } else {
      e->data = ParseMaskedValue(&e->mask);
      if (ErrorWord) return false;
    }
  }
  // Text left behind the last field makes the whole command a format error.
  return *SkipBlanks() == 0;
}
}  // namespace

void CmdHardwareBreak() {
  if (*SkipBlanks() == 0) {
    ListHardwareBreaks();
    return;
  }
  if (RunEventRowCommand(BreakEvents())) return;
  EventRecord e;
  if (!ParseHardwareBreak(&e)) {
    ReportError(kMsgBadFormat);
    return;
  }
  // A repeated event ends the command silently, without an error message.
  for (int i = 0; i < BreakEventCount; ++i)
    if (SameEvent(BreakEventTable[i], e)) return;  // already there
  AppendEvent(BreakEvents(), e);
}
