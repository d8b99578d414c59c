// The table of window kinds and their hot keys.
#include "frontend/windows/window_kinds.h"

#include <Qt>

#include "frontend/host/qt_text.h"

namespace {
// The menus' letters are the hot keys' letters where the bar's own menus
// (F, E, S, V, R, W, H) leave them free, else another letter of the name.
const WindowKindInfo Kinds[WindowKindCount] = {
    {950, 700, "WatchWindow", 'A'},   {951, 701, "MemoryWindow", 'M'}, {952, 702, "RegWindow", 'G'},
    {953, 703, "StackWindow", 'K'},   {954, 704, "LocalWindow", 'L'},  {955, 705, "BtraceWindow", 'T'},
    {956, 706, "BreakWindow", 'B'},   {0, 707, "MemoWindow", 0},       {958, 708, "HistoryWindow", 'Y'},
    {1007, 709, "InsWindow", 'I'},    {960, 710, "IOWindow", 'O'},     {961, 711, "KSCMD", 0},
    {962, 711, "KSCODE", 0},          {963, 711, "KSCODE", 0},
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

QString WindowMenuTitleOf(int kind) {
  const QString title = WindowTitleOf(kind);
  const char letter = WindowKindOf(kind).menuLetter;
  return letter ? title + "(&" + QChar(letter) + ")" : title;
}
