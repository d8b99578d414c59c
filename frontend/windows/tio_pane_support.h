// What the I/O pane's drawing and its mouse and key handling share: a
// field's bits in a register, the pane's popup menus and the text of a flag
// that matches none of its values.
#pragma once
#include <QPoint>
#include <vector>

#include "core/runtime/core_types.h"
#include "frontend/windows/tio_info.h"

// The register's bits under the mask, gathered from the lowest up; and a
// value put back into them.
u32 IoGatherBits(u32 value, u32 mask);
u32 IoScatterBits(u32 register_, u32 mask, u32 value);

// Runs a popup menu at a screen point (or hands it to IoPopupHook): the
// chosen index, -1 for none, a separator or a disabled item.
int IoPopupMenu(const std::vector<IoMenuItem>& items, QPoint global);
// A menu of one item (UTF-8 text).
std::vector<IoMenuItem> IoOneItem(const char* utf8);

// "RFU/設定禁止" in code page 932.
extern const char* const IoNoMatchText;
