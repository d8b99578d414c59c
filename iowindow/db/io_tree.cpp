// The register tree's visible lines, walked in pre-order over the nodes'
// sibling, child and back links.
#include "iowindow/db/io_tree.h"

#include "iowindow/db/io_database.h"

namespace {
// The node after id in the visible order, 0 at the end.
u16 NextVisible(u16 id) {
  const IoNode* node = IoNodeRecord(id);
  if (!node) return 0;
  if (node->firstChild && !node->collapsed) return node->firstChild;
  for (u32 guard = 0; id && guard < IoNodeLimit; ++guard) {
    node = IoNodeRecord(id);
    if (!node) return 0;
    if (node->nextSibling) return node->nextSibling;
    id = IoParentNode(id);
  }
  return 0;
}

// Walks the visible lines until visit returns true; the lines walked.
template <class F> u32 WalkVisible(F&& visit) {
  if (!IoDatabaseReady()) return 0;
  u32 line = 0;
  for (u16 id = IoNodeRecord(1) ? 1 : 0; id && line < IoVisibleLineLimit; id = NextVisible(id)) {
    ++line;
    if (visit(id, line)) break;
  }
  return line;
}

u32 SetCollapsed(u32 line, u16 collapsed) {
  if (IoNode* node = IoNodeRecord(IoNodeAtLine(line))) node->collapsed = collapsed;
  return IoVisibleLineCount();
}
}  // namespace

u16 IoParentNode(u16 id) {
  for (u32 guard = 0; guard < IoNodeLimit; ++guard) {
    const IoNode* node = IoNodeRecord(id);
    if (!node || node->backLink == 0) return 0;
    const IoNode* back = IoNodeRecord(node->backLink);
    if (!back) return 0;
    if (back->nextSibling != id) return node->backLink;  // not the previous sibling: the parent
    id = node->backLink;
  }
  return 0;
}

u32 IoVisibleLineCount() {
  return WalkVisible([](u16, u32) { return false; });
}

u16 IoNodeAtLine(u32 line) {
  u16 found = 0;
  if (line == 0) return 0;
  WalkVisible([&](u16 id, u32 at) {
    if (at != line) return false;
    found = id;
    return true;
  });
  return found;
}

u32 IoRevealNode(u32 id, u32* line) {
  *line = 0;
  if (!IoDatabaseReady() || id > 0xFFFF || !IoNodeRecord(id)) return IoVisibleLineCount();
  for (u16 parent = IoParentNode(static_cast<u16>(id)); parent; parent = IoParentNode(parent))
    IoNodeRecord(parent)->collapsed = 0;
  WalkVisible([&](u16 at, u32 n) {
    if (at != id) return false;
    *line = n;
    return true;
  });
  return IoVisibleLineCount();
}

u32 IoExpandLine(u32 line) { return SetCollapsed(line, 0); }
u32 IoCollapseLine(u32 line) { return SetCollapsed(line, 1); }
