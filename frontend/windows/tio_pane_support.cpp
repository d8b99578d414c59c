// What the I/O pane's drawing and its input share.
#include "frontend/windows/tio_pane_support.h"

#include <QAction>
#include <QMenu>

// Converts between a field's value and its scattered register bits, and runs the pane's popup
// menus. The two bit functions are inverses over the mask, and both menu sources pass through one
// check of the chosen index.
const char* const IoNoMatchText = "RFU/\x90\xdd\x92\xe8\x8b\xd6\x8e\x7e";

// Mask 0x05 and value 0x04 give 2: bit 2 is the mask's second bit.
u32 IoGatherBits(u32 value, u32 mask) {
  u32 out = 0;
  int k = 0;
  for (int bit = 0; bit < 32; ++bit)
    if (mask & (1u << bit)) out |= ((value >> bit) & 1u) << k++;
  return out;
}

// Bits outside the mask are kept: register 0x0F, mask 0x05 and value 2 give 0x0E.
u32 IoScatterBits(u32 register_, u32 mask, u32 value) {
  int k = 0;
  for (int bit = 0; bit < 32; ++bit)
    if (mask & (1u << bit)) {
      register_ = (register_ & ~(1u << bit)) | (((value >> k++) & 1u) << bit);
    }
  return register_;
}

int IoPopupMenu(const std::vector<IoMenuItem>& items, QPoint global) {
  int chosen = -1;
  if (IoPopupHook) {
    chosen = IoPopupHook(items, global);
  } else {
    QMenu menu;
    std::vector<QAction*> actions;
    for (const IoMenuItem& item : items) {
      if (item.text.isEmpty()) {
        actions.push_back(menu.addSeparator());
        continue;
      }
      QAction* a = menu.addAction(item.text);
      a->setEnabled(item.enabled);
      if (item.checked) {
        a->setCheckable(true);
        a->setChecked(true);
      }
      actions.push_back(a);
    }
    QAction* picked = menu.exec(global);
    // A dismissed menu returns null, which matches no action and leaves -1.
    for (size_t i = 0; i < actions.size(); ++i)
      if (actions[i] == picked) chosen = static_cast<int>(i);
  }
  // separators and disabled items are never chosen
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) return -1;
  const IoMenuItem& item = items[static_cast<size_t>(chosen)];
  return item.text.isEmpty() || !item.enabled ? -1 : chosen;
}

std::vector<IoMenuItem> IoOneItem(const char* utf8) { return {IoMenuItem{QString::fromUtf8(utf8)}}; }
