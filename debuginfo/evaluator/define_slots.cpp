// The 32 define slots that the expression evaluator substitutes into C expressions.
#include "debuginfo/evaluator/define_slots.h"

#include "core/runtime/string_helpers.h"

char DefineSlots[DefineSlotCount][DefineTextSize];

void SetDefineSlot(int n, const char* text) {
  if (n < 0 || n >= DefineSlotCount) return;
  CopyTextCut(DefineSlots[n], DefineTextSize, text ? text : "");
}

void ClearDefineSlots() {
  for (auto& s : DefineSlots) s[0] = 0;
}
