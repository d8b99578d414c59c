// The register tree's line texts.
#include "iowindow/db/io_tree_line.h"

#include <cstring>

#include "iowindow/db/io_database.h"

namespace {
// Puts one character at a column when it fits before the NUL.
void PutAt(char* text, u32 size, u32 column, char c) {
  // The last byte is kept for the NUL.
  if (column + 1 < size) text[column] = c;
}
}  // namespace

void IoFormatTreeLine(u32 id, char* text, u32 size, int mode, bool titles) {
  if (!text || size == 0) return;
  text[0] = 0;
  const IoNode* node = IoNodeRecord(id);
  if (!node) return;
  const u32 depth = mode == 0 ? node->depth : 0;
  // The label's column: at depth 1 it is 5, with a group's open mark at 3 and its help mark at 2;
  // an entry's help mark goes to 4.
  const u32 start = 2 * depth + 3;
  const bool group = (node->flags & IoNodeGroup) != 0;
  const u32 limit = size - 1;
  const u32 blanks = start < limit ? start : limit;
  std::memset(text, ' ', blanks);
  text[blanks] = 0;
  if (group && mode != 2) PutAt(text, size, start - 2, mode == 0 && !node->collapsed ? '-' : '+');
  if (mode == 0 && node->helpPosition) PutAt(text, size, group ? start - 3 : start - 1, '*');
  // This must come before the subtraction below: both values are unsigned, so a start beyond the
  // limit would wrap to a huge room.
  if (start >= limit) return;
  const char* label = IoPoolText(titles ? node->title : node->name);
  const u32 room = limit - start;
  const u32 length = static_cast<u32>(std::strlen(label));
  const u32 copied = length < room ? length : room;
  std::memcpy(text + start, label, copied);
  text[start + copied] = 0;
}
