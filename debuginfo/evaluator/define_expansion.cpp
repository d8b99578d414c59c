// ExpandDefines.
#include "debuginfo/evaluator/define_expansion.h"

#include <cstring>

#include "core/console/text_screen.h"
#include "debuginfo/evaluator/define_slots.h"

namespace {
// Shared by all calls: an expanded text holds only until the next ExpandDefines.
char Expansion[DefineExpansionSize];

bool IsIdentifierByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The end of the identifier run at p (Shift-JIS pairs belong to it).
const char* RunEnd(const char* p) {
  for (;;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // Both bytes are stepped over together, because the second byte of a pair can look like an
    // ASCII character.
    if (IsLeadByte(c) && p[1]) {
      p += 2;
    } else if (IsIdentifierByte(c)) {
      ++p;
    } else {
      return p;
    }
  }
}

// The replacement of a define named by [start, end), null when none.
const char* FindDefine(const char* start, size_t length) {
  for (const auto& slot : DefineSlots) {
    if (slot[0] == 0) break;
    const char* blank = std::strchr(slot, ' ');
    const size_t nameLength = blank ? static_cast<size_t>(blank - slot) : std::strlen(slot);
    // A slot without a blank has no replacement text, so its name expands to nothing. The result
    // points into the slot.
    if (nameLength == length && std::memcmp(slot, start, length) == 0) return blank ? blank + 1 : "";
  }
  return nullptr;
}
}  // namespace

const char* ExpandDefines(const char* text) {
  // Without defines the caller's own pointer comes back, not the buffer.
  if (DefineSlots[0][0] == 0) return text;
  constexpr size_t limit = DefineExpansionSize - 1;
  size_t n = 0;
  const char* p = text;
  while (*p && n < limit) {
    const char* end = RunEnd(p);
    if (end == p) {
      Expansion[n++] = *p++;
      continue;
    }
    const char* replacement = FindDefine(p, static_cast<size_t>(end - p));
    const char* from = replacement ? replacement : p;
    const size_t length = replacement ? std::strlen(replacement) : static_cast<size_t>(end - p);
    // Replacement text is copied without another search: with "A B" and "B 2" defined, A becomes
    // B, not 2. Output beyond the limit is cut off.
    for (size_t i = 0; i < length && n < limit; ++i) Expansion[n++] = from[i];
    p = end;
  }
  Expansion[n] = 0;
  return Expansion;
}
