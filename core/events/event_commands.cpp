// The parts of BH and TRG that work alike on both event tables.
#include "core/events/event_commands.h"

#include "core/runtime/number_list.h"
#include "core/runtime/parse.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/string_helpers.h"

namespace {
struct KeywordValue {
  const char* keyword;
  u16 value;
};
// "RW" before "R" so that "R" does not take its first letter.
constexpr KeywordValue kAccessKeywords[] = {{"RW", EventAccessReadWrite}, {"R", EventAccessRead},
                                            {"W", EventAccessWrite}, {"EX", EventAccessExecute}};
constexpr KeywordValue kSizeKeywords[] = {{"ALL", EventSizeAny}, {"B", EventSizeByte}, {"H", EventSizeHalf},
                                          {"W", EventSizeWord}};

bool EndsItem(char c) { return c == 0 || c == ',' || c == ' ' || c == '\t'; }

// The keyword of the table that stands whole at ParsePointer; -1 none.
int MatchWholeKeyword(const KeywordValue* table, int count) {
  // The first row that matches whole wins, and ParsePointer moves behind the keyword only then; on
  // -1 it still stands at the unmatched word.
  for (int i = 0; i < count; ++i) {
    const char* behind = MatchKeywordAt(table[i].keyword, ParsePointer);
    // Blanks are skipped before the test, so "R ," matches but "R W" does not.
    if (behind && behind != ParsePointer && EndsItem(*SkipBlanksIn(behind))) {
      ParsePointer = behind;
      return i;
    }
  }
  return -1;
}
}  // namespace

// True means the operand was taken as a row command, even when its list was bad and nothing
// changed, so the caller must not parse it as a new event.
bool RunEventRowCommand(EventTableRef table) {
  const char letter = UpperAscii(*SkipBlanks());
  if (letter != 'D' && letter != 'E' && letter != 'C') return false;
  ++ParsePointer;
  u16 rows[NumberListCapacity];
  const int count = ParseNumberList(rows, *table.count, table.capacity);
  if (count < 0) return true;
  if (*SkipBlanks() != 0) {
    ReportError(2);
    return true;
  }
  const u16 state = letter == 'D' ? EventDisabled : letter == 'E' ? EventEnabled : EventDeleting;
  // A count of 0 applies the state to every row in use. Deletion only marks rows here, so the
  // listed row numbers stay valid and a duplicate does no harm.
  if (count == 0) {
    for (int i = 0; i < *table.count; ++i) table.rows[i].state = state;
  } else {
    for (int i = 0; i < count; ++i) table.rows[rows[i]].state = state;
  }
  // Deletion from the last row to the first keeps the table packed.
  for (int i = *table.count; i-- > 0;) {
    if (table.rows[i].state != EventDeleting) continue;
    // With rows 0 to 3 and 1 and 3 marked, row 3 is cleared first, then row 2 moves into row 1 and
    // the count ends at 2.
    for (int k = i; k + 1 < *table.count; ++k) table.rows[k] = table.rows[k + 1];
    table.rows[--*table.count] = EventRecord{};
  }
  AnnounceEventChange();
  return true;
}

int ParseEventAccess(bool allowExecute) {
  SkipBlanks();
  if (AtItemEnd()) return 0;
  // "EX" is the last row of the table, so a count of 3 instead of 4 hides it and "EX" then gives
  // -1.
  const int n = static_cast<int>(sizeof kAccessKeywords / sizeof kAccessKeywords[0]) - (allowExecute ? 0 : 1);
  const int k = MatchWholeKeyword(kAccessKeywords, n);
  return k < 0 ? -1 : kAccessKeywords[k].value;
}

u16 ParseEventSize() {
  if (*SkipBlanks() != '/') return 0;
  ++ParsePointer;
  SkipBlanks();
  const int k = MatchWholeKeyword(kSizeKeywords, 4);
  // An unknown size word also gives 0, but the '/' is already consumed and ParsePointer stays on
  // that word.
  return k < 0 ? 0 : kSizeKeywords[k].value;
}

bool AtItemEnd() {
  const char c = *SkipBlanks();
  return c == 0 || c == ',';
}

void AppendEvent(EventTableRef table, EventRecord e) {
  if (*table.count >= table.capacity) {
    ReportError(kMsgEventTableFull);
    return;
  }
  // Overrides whatever state the caller's copy carried.
  e.state = EventEnabled;
  table.rows[(*table.count)++] = e;
  AnnounceEventChange();
}

void AnnounceEventChange() {
  if (!InsideInterpreter) return;
  CoreRequestBlock.params.breakChange.flag = 0;
  RaiseGuiRequest(RequestRefreshBreak);
}
