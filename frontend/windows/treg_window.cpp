// The Register window.
#include "frontend/windows/treg_window.h"

#include "core/host/host_interface.h"
#include "core/runtime/abort_point.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/cpu_features.h"
#include "core/target/register_window_lines.h"
#include "core/target/target_run_state.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/reg_set_dialog.h"
#include "frontend/host/qt_text.h"

namespace {
// Shows the registers one to a line and changes the one under the cursor. The base window asks
// GetLine for text when it compares or paints rows, and Refresh first takes a new row count,
// because the status and float views change how many rows there are. Keys and menu commands meet
// in ToggleView and SetCursorRegister, which both refuse while the target runs. A successful
// change ends in RegisterChanged, so that the other data windows follow. The view bits are kept in
// the shared RegisterViewFlags.
enum : int {
  CmRegChange = 454,
  CmRegZero = 455,
  CmRegIncrement = 456,
  CmRegDecrement = 457,
  CmRegDecimal = 458,
  CmRegMemory = 459,
  CmRegSymbol = 460,
  CmRegStatus = 489,
  CmRegFloat = 490,
};

const SubWindowMenuItem MenuItems[] = {
    {CmRegChange, "値の変更(&C)\tEnter", false},    {CmRegZero, "初期化(&Z)\tF3", false},
    {CmRegIncrement, "ｲﾝｸﾘﾒﾝﾄ(&+)", false},        {CmRegDecrement, "ﾃﾞｸﾘﾒﾝﾄ(&-)", false},
    {0, nullptr, false},                             {CmRegDecimal, "10進数表示(&D)\tF9", true},
    {CmRegMemory, "ﾒﾓﾘ表示(&M)\tF7", true},          {CmRegSymbol, "ｼﾝﾎﾞﾙ表示(&S)\tF6", true},
    {0, nullptr, false},                             {CmRegStatus, "ｽﾃｰﾀｽ表示(&0)", true},
    {CmRegFloat, "ﾌﾛｰﾄ表示(&F)", true},
};

// The view bit each toggle command flips, and whether the row count follows.
struct ViewToggle {
  int id;
  u16 bit;
  bool refresh;
};
const ViewToggle Toggles[] = {
    {CmRegDecimal, RegViewDecimal, false}, {CmRegMemory, RegViewMemory, false}, {CmRegSymbol, RegViewSymbol, false},
    {CmRegStatus, RegViewSystem, true},    {CmRegFloat, RegViewFloat, true},
};

const ViewToggle* ToggleOf(int id) {
  for (const ViewToggle& t : Toggles)
    if (t.id == id) return &t;
  return nullptr;
}

constexpr u32 kTextSize = 1024;
}  // namespace

TRegWindow::TRegWindow(int kind, const QString& title) : TSubWindow(kind, title) {
  SetMenuItems(MenuItems, static_cast<int>(std::size(MenuItems)));
  GetRegisterRowCount();
  LineCount = 33;  // R0 to R31 and the PC until the first refresh
}

int TRegWindow::GetLine(int row, uint64_t line, char* text, u32 size) {
  // A true result means the base has already put the final text there, a pending message or the
  // empty text past the end, so nothing may be formatted over it.
  if (TSubWindow::GetLine(row, line, text, size)) return LineNormal;
  FormatRegisterLine(text, size, static_cast<int>(line));
  StripSymbolMarkers(text);
  return row == CursorRow ? LineCursor : LineNormal;
}

void TRegWindow::Refresh(int) {
  // The new count must be in place before the base refresh, which clamps the cursor and decides on
  // the scroll bar from LineCount. The base gets 1 whatever the caller passed, since the count may
  // have changed.
  LineCount = static_cast<uint64_t>(GetRegisterRowCount());
  TSubWindow::Refresh(1);
}

void TRegWindow::CursorRegister(std::string* name, std::string* value) const {
  char n[kTextSize], v[kTextSize];
  // Both texts start empty, so a missing cursor line, or an abort before anything is written,
  // gives an empty name, which the callers treat as nothing to change.
  n[0] = v[0] = 0;
  const int line = static_cast<int>(CursorLine());
  if (HasCursorLine()) RunAbortBracket([&] { GetRegisterNameValue(n, sizeof n, v, sizeof v, line); });
  *name = n;
  *value = v;
}

void TRegWindow::ChangeValue() {
  if (!CheckTargetStopped()) return;
  std::string name, value;
  CursorRegister(&name, &value);
  if (name.empty()) {
    HostBeep();  // the separator between the general and the system registers
    return;
  }
  const QString text = FromCp932(value);
  PushComboHistory(&ValueHistory, text);
  RegSetDialog dialog(this, name, &ValueHistory);
  if (RunRegSetDialog(&dialog)) {
    RepaintWindow();
    RegisterChanged();
  }
}

void TRegWindow::RegisterChanged() {
  // the stack, the locals and the watches follow the registers
  if (MainFrame) MainFrame->RefreshOtherDataWindows(this);
}

void TRegWindow::SetCursorRegister(const char* suffix, bool zero) {
  if (!CheckTargetStopped()) return;
  std::string name, value;
  CursorRegister(&name, &value);
  if (name.empty()) {
    HostBeep();
    return;
  }
  // With zero set, suffix is not touched and may be null. Otherwise a value of 0x00000010 with +1
  // goes out as the text 0x00000010+1.
  value = zero ? std::string("0") : value + suffix;
  auto& request = *reinterpret_cast<SetRegisterRequest*>(CoreRequestBlock.params.bytes);
  request.name = name.c_str();
  request.value = value.c_str();
  const int failed = ExecGuiRequest("", ServiceSetRegister);  // a failure is the status bar's
  // The request points into the local strings, which end with this method, so the pointers are
  // cleared once the request has returned.
  request.name = request.value = nullptr;
  RedrawCursorRow();
  if (!failed) RegisterChanged();
}

void TRegWindow::ToggleView(u16 bit, bool refresh) {
  if (!CheckTargetStopped()) return;
  RegisterViewFlags ^= bit;
  if (refresh)
    Refresh(1);
  else
    RepaintWindow();
}

void TRegWindow::ActivateLine(u16 flags, QPoint point) {
  // The base first moves the cursor to the double-clicked row; ChangeValue then reads the register
  // from that row.
  TSubWindow::ActivateLine(flags, point);
  ChangeValue();
}

void TRegWindow::KeyF3() { SetCursorRegister(nullptr, true); }
void TRegWindow::KeyF6() { ToggleView(RegViewSymbol, false); }
void TRegWindow::KeyF7() { ToggleView(RegViewMemory, false); }
void TRegWindow::KeyF9() { ToggleView(RegViewDecimal, false); }

int TRegWindow::CommandState(int id) {
  const bool stopped = !(TargetRunState & 1);
  if (id == CmRegFloat) return stopped && !(CpuFeatureFlags & kCpuFeatureNoFloat) ? 1 : 0;
  // The range test relies on the ids 454 to 460 being consecutive; CmRegStatus, 489, lies outside
  // and is tested by itself.
  if ((id >= CmRegChange && id <= CmRegSymbol) || id == CmRegStatus) return stopped ? 1 : 0;
  return TSubWindow::CommandState(id);
}

bool TRegWindow::CommandChecked(int id) {
  const ViewToggle* t = ToggleOf(id);
  return t && (RegisterViewFlags & t->bit);
}

void TRegWindow::RunCommand(int id) {
  if (const ViewToggle* t = ToggleOf(id)) {
    ToggleView(t->bit, t->refresh);
    return;
  }
  switch (id) {
    case CmRegChange: ChangeValue(); return;
    case CmRegZero: SetCursorRegister(nullptr, true); return;
    case CmRegIncrement: SetCursorRegister("+1", false); return;
    case CmRegDecrement: SetCursorRegister("-1", false); return;
    default: TSubWindow::RunCommand(id);
  }
}
