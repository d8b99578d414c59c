// The console keywords WAIT, HOME, CLS and LOCATE.
#include "core/macros/command_file_input.h"

#include <algorithm>

#include "core/console/console_output.h"
#include "core/commands/execute_line.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/keys/key_playback.h"
#include "core/keys/key_reader.h"
#include "core/macros/macro_keywords.h"
#include "core/macros/macro_runner.h"
#include "core/runtime/parse.h"
#include "core/console/text_screen.h"

namespace {
// A decimal number and nothing else; false otherwise.
bool ParseDecimalText(const char* text, u32* value) {
  const char* p = SkipBlanksIn(text);
  u32 v = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    if (v > 100000000u) return false;
    v = v * 10 + static_cast<u32>(*p++ - '0');
    ++digits;
  }
  if (!digits || *SkipBlanksIn(p)) return false;
  *value = v;
  return true;
}

// The character of a key that arrived during the wait, 0 none. Internal
// commands of the front end are not keys; the exit command is taken by the
// key reader wherever it waits.
int WaitStepForKey() {
  if (KeyPlaybackOpen()) return PollKey();
  int got = WaitGuiInput(WaitBusy);
  TakeExitCommand();
  if (!got) return 0;
  if (KeySlots.keyCode >= 0x100) {
    KeySlots.keyCode = 0;
    return 0;
  }
  return KeyEvent.character ? KeyEvent.character : 0x100;
}
}  // namespace

void WaitTimeOrKey() {
  u32 count = 65535;
  const char* operand = SkipBlanksIn(Arguments[0]);
  if (*operand && !ParseDecimalText(operand, &count)) return;  // a bad number does not wait
  if (count == 0) return;
  u32 start = TickCount();
  u64 duration = static_cast<u64>(count) * 100;
  int key = 0;
  while (static_cast<u64>(TickCount() - start) < duration) {
    key = WaitStepForKey();
    if (key) break;
  }
  if (key == 27) {
    MacroStopByte = StopEscape;
    if (CommandFileIsOpen()) {
      CloseCommandFile();
      ConsoleOutputOn = 1;
    }
  }
}

void HomeCursor() { ConsoleGotoXY(0, ConsoleScreenState.regionTop); }

void ClearCommandArea() {
  int top = ConsoleScreenState.regionTop;
  int bottom = ConsoleScreenState.regionBottom;
  for (int row = std::max(top, 0); row < bottom && row < ScreenMaxRows; ++row) {
    ScreenCell* cells = ScreenRowCells(row);
    for (int column = 0; column < ScreenMaxColumns; ++column) cells[column] = {' ', 7};
  }
  MarkDirtyRows(top, bottom);
  ConsoleGotoXY(0, top);
}

void LocateCursor() {
  u32 x = 0, y = 0;
  if (ArgumentCount != 2 || !ParseDecimalText(Arguments[0], &x) || !ParseDecimalText(Arguments[1], &y)) {
    ErrorWord = 1;
    return;
  }
  int top = ConsoleScreenState.regionTop;
  int bottom = ConsoleScreenState.regionBottom;
  int row = top + static_cast<int>(y < 1000 ? y : 1000);
  if (row >= bottom) row = bottom - 1;
  ConsoleGotoXY(static_cast<int>(x < 1000 ? x : 1000), row);
  LocateJustPlaced = true;
}
