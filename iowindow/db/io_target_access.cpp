// Register reads and writes by width, typed numbers and the string items'
// shared text.
#include "iowindow/db/io_target_access.h"

#include <cstring>

#include "core/target/target_memory.h"

// Each register access looks up the row for its width in one table and calls that row's raw or
// mapped function. The number parser is a hook that stays null until a higher layer sets it, and
// string items share one static buffer.
bool (*IoValueTextParser)(const char* text, int radix, u32* value) = nullptr;

namespace {
char ItemText[IoItemTextLimit + 1] = "12345678";

using Reader = u32 (*)(u32);
using Writer = void (*)(u32, u32);
struct WidthAccess {
  u32 width;
  Reader raw, mapped;
  Writer rawWrite, mappedWrite;
};
// A new width needs only a row here, since all four access functions search this table.
const WidthAccess kAccess[] = {
    {1, ReadTargetByteRaw, ReadTargetByte, WriteTargetByteRaw, WriteTargetByte},
    {2, ReadTargetHalfRaw, ReadTargetHalf, WriteTargetHalfRaw, WriteTargetHalf},
    {4, ReadTargetWordRaw, ReadTargetWord, WriteTargetWordRaw, WriteTargetWord},
};
const WidthAccess* AccessFor(u32 width) {
  for (const WidthAccess& access : kAccess)
    if (access.width == width) return &access;
  return nullptr;
}
}  // namespace

u32 IoReadRaw(u32 address, u32 width) {
  const WidthAccess* access = AccessFor(width);
  return access ? access->raw(address) : 0;
}
u32 IoReadMapped(u32 address, u32 width) {
  const WidthAccess* access = AccessFor(width);
  return access ? access->mapped(address) : 0;
}
void IoWriteRaw(u32 address, u32 value, u32 width) {
  if (const WidthAccess* access = AccessFor(width)) access->rawWrite(address, value);
}
void IoWriteMapped(u32 address, u32 value, u32 width) {
  if (const WidthAccess* access = AccessFor(width)) access->mappedWrite(address, value);
}

int IoParseValueText(const char* text, int radix, u32* value) {
  if (!text || !value || !IoValueTextParser) return 1;
  // The parser answers true for success, this function 0, so the sense is turned round here.
  return IoValueTextParser(text, radix, value) ? 0 : 1;
}

const char* IoReadItemText(u32) { return ItemText; }

int IoWriteItemText(u32, const char* text) {
  // Exactly 64 characters still fit, as the buffer has one more byte for the NUL; a refused text
  // leaves the old one in place.
  if (!text || std::strlen(text) > IoItemTextLimit) return 1;
  std::strcpy(ItemText, text);
  return 0;
}
