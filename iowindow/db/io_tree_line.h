// One line of the register tree as text: indented by depth, the group's
// open/closed mark and the help mark, the name or the title.
#pragma once
#include "core/runtime/core_types.h"

// Mode 0: the tree list (indented, marks '+'/'-' and '*'); mode 1: a
// member line of the detail pane (no indent, groups always '+', no help
// mark); mode 2: the group heading (no mark). The text is clipped to
// size - 1 bytes; a node without a record gives an empty line.
void IoFormatTreeLine(u32 id, char* text, u32 size, int mode, bool titles);
