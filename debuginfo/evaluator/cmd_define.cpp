// The "DEF" and "#DEFINE" commands: listing, adding, replacing and deleting
// the defines of C expressions.
#include "debuginfo/evaluator/cmd_define.h"
#include <cstring>

#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "debuginfo/evaluator/define_slots.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/message_numbers.h"

namespace {
// The cast keeps bytes from 0x80 up inside a name, where a signed char would compare below ' '.
// The terminator also counts as an end, which stops the scan in CmdDefine.
bool NameEnds(char c) { return static_cast<u8>(c) <= ' ' || c == ','; }

// Slots are filled from the front without gaps, so the first empty one ends the search. Comparing
// lengths first keeps "AB" from matching "ABC".
int FindDefineSlot(const char* name, size_t length) {
  for (int i = 0; i < DefineSlotCount && DefineSlots[i][0]; ++i) {
    const char* blank = std::strchr(DefineSlots[i], ' ');
    const size_t n = blank ? static_cast<size_t>(blank - DefineSlots[i]) : std::strlen(DefineSlots[i]);
    if (n == length && std::memcmp(DefineSlots[i], name, length) == 0) return i;
  }
  return -1;
}

int UsedDefineSlots() {
  int n = 0;
  while (n < DefineSlotCount && DefineSlots[n][0]) ++n;
  return n;
}

void ListDefines() {
  for (int i = 0; i < DefineSlotCount && DefineSlots[i][0]; ++i) {
    ConPutString("\n#define ");
    ConPutString(DefineSlots[i]);
  }
}
}  // namespace

void CmdDefine() {
  const char* p = SkipBlanks();
  if (*p == 0) {
    ListDefines();
    return;
  }
  // Only a lone '*' clears everything; with more text after it, it is read as a name.
  if (p[0] == '*' && static_cast<u8>(SkipBlanksIn(p + 1)[0]) < ' ') {
    ClearDefineSlots();
    return;
  }
  const char* name = p;
  while (!NameEnds(*p)) ++p;
  const size_t nameLength = static_cast<size_t>(p - name);
  if (nameLength == 0) {
    ReportError(kMsgBadData);
    return;
  }
  const char* text = SkipBlanksIn(p);
  // One comma may separate name and text, so "N,5" and "N 5" both store "N 5".
  if (*text == ',') text = SkipBlanksIn(text + 1);
  const char* comment = std::strstr(text, "/*");
  size_t textLength = comment ? static_cast<size_t>(comment - text) : std::strlen(text);
  while (textLength > 0 && static_cast<u8>(text[textLength - 1]) <= ' ') --textLength;
  const int existing = FindDefineSlot(name, nameLength);
  // Text that is missing or only a comment deletes the define.
  if (textLength == 0) {
    if (existing < 0) {
      ReportError(kMsgBadData);
      return;
    }
    const int used = UsedDefineSlots();
    // Later slots move down by one to keep the list free of gaps, which each search relies on.
    for (int i = existing; i + 1 < used; ++i) std::memcpy(DefineSlots[i], DefineSlots[i + 1], DefineTextSize);
    DefineSlots[used - 1][0] = 0;
    return;
  }
  // A define that does not fit its slot is refused as a full store.
  char entry[DefineTextSize];
  // The 1 is the blank between name and text; >= leaves room for the terminator.
  if (nameLength + 1 + textLength >= sizeof entry) {
    ReportError(kMsgStoreFull);
    return;
  }
  std::memcpy(entry, name, nameLength);
  entry[nameLength] = ' ';
  std::memcpy(entry + nameLength + 1, text, textLength);
  entry[nameLength + 1 + textLength] = 0;
  int slot = existing;
  // With all slots in use, a new name takes the place of the last define.
  if (slot < 0) slot = UsedDefineSlots() < DefineSlotCount ? UsedDefineSlots() : DefineSlotCount - 1;
  SetDefineSlot(slot, entry);
}
