// TRG: the trace events that start the trace delay (at most five: two
// execution events, two access events and one with a comparison or range).
#include "core/events/trigger_command.h"
#include <cstring>

#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/console/paged_newline.h"
#include "core/events/event_commands.h"
#include "core/events/event_programming.h"
#include "core/events/masked_value.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/message_numbers.h"

namespace {
struct ComparisonKeyword {
  const char* keyword;
  u16 code;
};
constexpr ComparisonKeyword kComparisons[] = {
    {"OUT", CompareOut}, {"IN", CompareIn}, {"GE", CompareGe}, {"GT", CompareGt},
    {"LE", CompareLe},   {"LT", CompareLt}, {"NE", CompareNe}, {"EQ", CompareEq},
};

void ListTriggers() {
  PagingLineCount = 1;
  ConPutString("\nNO E/D Mode Address  Eaddress   Data   Data.Mask Sts Size Symbol");
  char row[256];
  for (u32 k = 0; k < TriggerEventCount(); ++k) {
    if (NewLinePaged()) break;
    FormatTriggerRow(row, sizeof row, k);
    ConPutString(row);
  }
  PagingLineCount = 0;
}

// The comparison keyword that stands whole at ParsePointer; 0 none.
u16 ParseComparison() {
  for (const ComparisonKeyword& c : kComparisons) {
    const char* behind = MatchKeywordAt(c.keyword, ParsePointer);
    if (!behind) continue;
    const char next = *SkipBlanksIn(behind);
    if (next == 0 || next == ',') {
      ParsePointer = behind;
      return c.code;
    }
  }
  return 0;
}

bool HasComparisonOrRange(const EventRecord& e) {
  return EventComparison(e) != CompareNone || (e.kind & EventRangeGiven);
}

// The first address of a range: its operand ends at the '~' (the evaluator
// would take a '~' behind a value for a misplaced complement).
u32 ParseRangeStart() {
  const char* start = SkipBlanks();
  const char* tilde = start;
  while (*tilde && *tilde != '~' && *tilde != ',') ++tilde;
  if (*tilde != '~') return ParseExpression();
  char copy[CommandLineSize];
  const size_t length = static_cast<size_t>(tilde - start);
  if (length >= sizeof copy) {
    ErrorWord = 1;
    return 0;
  }
  std::memcpy(copy, start, length);
  copy[length] = 0;
  ParsePointer = copy;
  const u32 value = ParseExpression();
  const char* stop = SkipBlanks();
  ParsePointer = *stop ? start + (stop - copy) : tilde;
  return value;
}

// [address[~end]][,access][,item]...; false after a format error.
bool ParseTrigger(EventRecord* e) {
  *e = EventRecord{};
  e->access = EventAccessReadWrite;
  e->size = EventSizeAny;
  ErrorWord = 0;
  if (*SkipBlanks() == ',') {
    SetEventComparison(*e, CompareNoAddress);
  } else {
    e->address = ParseRangeStart();
    if (ErrorWord) return false;
    e->kind |= EventAddressGiven;
    if (*SkipBlanks() == '~') {
      ++ParsePointer;
      e->endAddress = ParseExpression();
      if (ErrorWord) return false;
      e->kind |= EventRangeGiven;
      SetEventComparison(*e, CompareIn);
    }
  }
  bool accessField = true;
  while (*SkipBlanks() == ',') {
    ++ParsePointer;
    SkipBlanks();
    // The first field may name the access; when it names none it is an
    // item like the ones after it ("3000,GE").
    if (accessField) {
      accessField = false;
      const int access = ParseEventAccess(true);
      if (access == 0) continue;
      if (access > 0) {
        e->access = static_cast<u16>(access);
        e->kind |= EventAccessGiven;
        continue;
      }
    }
    // A comparison applies to the event's address: it replaces the one
    // given before, and an event without an address takes none.
    auto compare = [&](u16 code) {
      if (!(e->kind & EventAddressGiven)) return false;
      SetEventComparison(*e, code);
      return true;
    };
    if (*ParsePointer == '/') {
      // '/' and a size, or '/' and a comparison (as the event dialogs
      // write it: ",/ GT")
      const char* slash = ParsePointer;
      if (const u16 size = ParseEventSize()) {
        e->size = size;
        continue;
      }
      ParsePointer = slash + 1;
      SkipBlanks();
      const u16 code = ParseComparison();
      if (!code || !compare(code)) return false;
    } else if (const u16 code = ParseComparison()) {
      if (!compare(code)) return false;
    } else {
      e->data = ParseMaskedValue(&e->mask);
      if (ErrorWord) return false;
      e->kind |= EventDataGiven;
    }
  }
  if (*SkipBlanks() != 0) return false;
  if (e->access == EventAccessExecute && (HasComparisonOrRange(*e) || (e->kind & EventDataGiven))) return false;
  return true;
}

enum class Conflict { None, AlreadyThere, InUse, SameBounds };

// The check against the events already set, in its fixed order.
Conflict CheckConflict(const EventRecord& e) {
  if (HasComparisonOrRange(e)) {
    for (int i = 0; i < TraceEventCount; ++i) {
      if (!HasComparisonOrRange(TraceEventTable[i])) continue;
      return SameEvent(TraceEventTable[i], e) ? Conflict::AlreadyThere : Conflict::InUse;
    }
  } else if (e.access == EventAccessExecute) {
    int executes = 0;
    for (int i = 0; i < TraceEventCount; ++i) {
      const EventRecord& t = TraceEventTable[i];
      if (t.access != EventAccessExecute || HasComparisonOrRange(t)) continue;
      if (t.address == e.address) return Conflict::AlreadyThere;
      ++executes;
    }
    if (executes >= 2) return Conflict::InUse;
  } else {
    int accesses = 0;
    for (int i = 0; i < TraceEventCount; ++i) {
      const EventRecord& t = TraceEventTable[i];
      if (t.access == EventAccessExecute || HasComparisonOrRange(t)) continue;
      if (SameEvent(t, e)) return Conflict::AlreadyThere;
      ++accesses;
    }
    if (accesses >= 2) return Conflict::InUse;
  }
  const u16 comparison = EventComparison(e);
  if ((e.kind & EventRangeGiven) && (comparison == CompareIn || comparison == CompareOut) &&
      e.address == e.endAddress)
    return Conflict::SameBounds;
  return Conflict::None;
}
}  // namespace

void CmdTrigger() {
  if (*SkipBlanks() == 0) {
    ListTriggers();
    return;
  }
  if (RunEventRowCommand(TraceEvents())) return;
  EventRecord e;
  if (!ParseTrigger(&e)) {
    ReportError(kMsgBadFormat);
    return;
  }
  switch (CheckConflict(e)) {
    case Conflict::AlreadyThere: return;
    case Conflict::InUse: ReportError(kMsgEventInUse); return;
    case Conflict::SameBounds: ReportError(kMsgSameBounds); return;
    case Conflict::None: break;
  }
  AppendEvent(TraceEvents(), e);
}
