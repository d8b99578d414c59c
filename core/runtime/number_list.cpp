// Lists of row numbers ("1,3,4" or "*") for the break, watch, hardware break and trigger commands.
#include "core/runtime/number_list.h"

#include "core/runtime/core_messages.h"
#include "core/runtime/parse.h"
#include "core/runtime/message_numbers.h"

namespace {
int Refuse() {
  ReportError(kMsgNoSuchSetting);
  return -1;
}
}  // namespace

// Stores zero-based rows and returns their count: "1,3" gives 0 and 2 with count 2, while "*"
// returns 0 and writes nothing. ParsePointer moves only on success; a refusal may leave earlier
// rows in out.
int ParseNumberList(u16* out, int limit, int capacity) {
  if (capacity > NumberListCapacity) capacity = NumberListCapacity;
  const char* p = SkipBlanks();
  if (*p == ',') p = SkipBlanksIn(p + 1);
  if (*p == '*') {
    ParsePointer = p + 1;
    return 0;
  }
  int count = 0;
  for (;;) {
    p = SkipBlanksIn(p);
    if (!IsDecDigit(*p)) return Refuse();
    u32 n = 0;
    while (IsDecDigit(*p)) {
      // Growth stops once n reaches 100000, so n peaks at 999999 and long digit strings cannot
      // wrap round to a small valid row.
      if (n < 100000) n = n * 10 + static_cast<u32>(*p - '0');
      ++p;
    }
    if (n < 1 || n > static_cast<u32>(limit) || count >= capacity) return Refuse();
    out[count++] = static_cast<u16>(n - 1);
    p = SkipBlanksIn(p);
    if (*p != ',') break;
    ++p;
  }
  ParsePointer = p;
  return count;
}
