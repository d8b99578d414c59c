// The table of window kinds and their hot keys.
#include "frontend/windows/window_kinds.h"

#include <Qt>

#include "frontend/host/qt_text.h"

namespace {
const WindowKindInfo Kinds[WindowKindCount] = {
    {950, 700, "WatchWindow"},  {951, 701, "MemoryWindow"}, {952, 702, "RegWindow"},   {953, 703, "StackWindow"},
    {954, 704, "LocalWindow"},  {955, 705, "BtraceWindow"}, {956, 706, "BreakWindow"}, {0, 707, "MemoWindow"},
    {958, 708, "HistoryWindow"}, {1007, 709, "InsWindow"},   {960, 710, "IOWindow"},    {961, 711, "KSCMD"},
    {962, 711, "KSCODE"},       {963, 711, "KSCODE"},
};

struct HotKey {
  int key;
  int kind;
};
const HotKey HotKeys[] = {
    {Qt::Key_0, KindCode},      {Qt::Key_F1, KindCode},       {Qt::Key_1, KindCode1},     {Qt::Key_W, KindWatch},
    {Qt::Key_F3, KindWatch},    {Qt::Key_M, KindMemory},      {Qt::Key_F4, KindMemory},   {Qt::Key_R, KindRegister},
    {Qt::Key_F5, KindRegister}, {Qt::Key_S, KindStack},       {Qt::Key_F6, KindStack},    {Qt::Key_L, KindLocal},
    {Qt::Key_F7, KindLocal},    {Qt::Key_T, KindBackTrace},   {Qt::Key_F8, KindBackTrace}, {Qt::Key_B, KindBreak},
    {Qt::Key_F9, KindBreak},    {Qt::Key_E, KindMemo},        {Qt::Key_F10, KindMemo},    {Qt::Key_H, KindHistory},
    {Qt::Key_C, KindCommand},   {Qt::Key_F2, KindCommand},
};
}  // namespace

const WindowKindInfo& WindowKindOf(int kind) { return Kinds[kind >= 0 && kind < WindowKindCount ? kind : 0]; }

QString WindowTitleOf(int kind) {
  int id = WindowKindOf(kind).titleId;
  return id ? ResText(id) : QString();
}

int HotKeyKind(int qtKey) {
  for (const HotKey& h : HotKeys)
    if (h.key == qtKey) return h.kind;
  return -1;
}
