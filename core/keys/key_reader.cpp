// The key reader.
#include "core/plugin/plugin_host.h"
#include "core/keys/key_reader.h"
#include "core/runtime/input_calls.h"

#include "core/macros/command_file_input.h"
#include "core/console/console_output.h"
#include "core/keys/core_exit.h"
#include "core/runtime/coroutine.h"
#include "core/host/file_name_case.h"
#include "core/runtime/front_end_protocol.h"
#include "core/keys/key_command_seam_stub.h"
#include "core/keys/key_handlers.h"
#include "core/keys/key_maps.h"
#include "core/keys/key_playback.h"
#include "core/keys/key_record.h"
#include "core/run/run_control.h"
#include "core/macros/startup_command_file.h"
#include "core/target/target_run_state.h"
#include "core/keys/user_strings.h"

u8 PendingCommandLetter = 0;
u16 CtrlQPrefix = 0;

void (*ConsoleRequestHandler)() = nullptr;
void (*KeyIdleHook)() = nullptr;

namespace {
// Set while the characters of one pending text are being delivered.
bool PendingTextGoesOn = false;
}  // namespace
u16 KeyModeStatus = 0;
u16 ConsoleWindowsReady = 0;
u16 LastKeySource = KeyFromLive;

namespace {
bool StartupMacroChecked = false;
// A command file alternates with looks at the live keys.
bool CommandFileTurn = false;

struct DepthGuard {
  DepthGuard() { ++KeyReaderDepth; }
  ~DepthGuard() { --KeyReaderDepth; }
};

void CheckStartupMacro() {
  if (StartupMacroChecked || !ConsoleWindowsReady) return;
  StartupMacroChecked = true;
  char path[1024];
  if (ResolvePathNoCase("init.mcr", path, sizeof path)) RunStartupCommandFile("init.mcr");
}

u16 LegendForModifiers(u16 modifiers) {
  bool ctrl = modifiers & 0x10, shift = modifiers & 0x01;
  if (KeyMode == 2) return (ctrl && shift) ? 0x8000 : 20;
  if (ctrl && shift) return 0x8000;
  if (ctrl) return 10;
  if (shift) return 20;
  return 0;
}

void UpdateKeyModeStatus() {
  if (KeyMode != 1 && KeyMode != 2) return;
  u16 status = LegendForModifiers(KeySlots.modifiers);
  if (status == KeyModeStatus) return;
  KeyModeStatus = status;
  PostKeyModeStatus();
}

// The character path of a key event (steps for keys with a character).
u8 MapCharacterKey() {
  u8 c = KeyEvent.character;
  if ((TargetRunState & 1) && c == 27 && !PendingCommandLetter) {
    EscLatch = 1;
    return 0;
  }
  // After the ^Q prefix a letter is its control key with or without Ctrl,
  // as WordStar users type the two-key commands (^Q L as ^Q ^L).
  const bool prefixLetter = KeyMode == 1 && CtrlQPrefix && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  if (prefixLetter) c = static_cast<u8>(c & 0x1F);
  if ((KeyMode == 1 || KeyMode == 2) && ((KeyEvent.modifiers & 0x10) || prefixLetter) && KeyReaderDepth == 1) {
    if (c >= 1 && c <= 26) {
      u8 slot = KeyMode == 1 ? ControlKeyMap[c] : ControlKeyMapMode2[c];
      if (slot) return RunKeyHandler(slot);
    } else if (KeyMode == 1 && c >= '0' && c <= '9') {
      return RunKeyHandler(DigitKeySlot(c));
    }
  }
  return prefixLetter ? 0 : c;  // a letter without a ^Q command is swallowed
}

// Shift+Ctrl with F1 to F10 types the user string of that key.
bool TypeUserStringKey(int number) {
  if (number < 11 || number > 20) return false;
  TypeUserString(number - 11);
  return true;
}

u8 MapCodeKey() {
  if (KeyMode == 0 || KeyReaderDepth != 1) {
    if (KeySlots.keyCode >= 0x100) KeySlots.keyCode = 0;  // dropped
    return 0;
  }
  if (KeyMode == 1 && KeySlots.keyCode >= 0x8000) {
    if (ConsoleRequestHandler) ConsoleRequestHandler();
    return 0;
  }
  if (KeySlots.keyCode >= 0x100) {  // neither a key nor an internal command
    KeySlots.keyCode = 0;
    return 0;
  }
  int number = MapScanCode(KeyEvent.keyCode);
  bool shift = KeyEvent.modifiers & 0x01, ctrl = KeyEvent.modifiers & 0x10;
  if (KeyMode == 2) {
    KeyEvent.keyCode = 0;
    if (shift && ctrl && TypeUserStringKey(number)) return 0;
    return RunKeyHandler(Mode2FunctionKeyMap[number]);
  }
  if (shift && ctrl) {
    if (TypeUserStringKey(number)) return 0;
    return RunKeyHandler(CtrlFunctionKeyMap[number]);
  }
  if (shift) return RunKeyHandler(ShiftFunctionKeyMap[number]);
  if (ctrl) return RunKeyHandler(CtrlFunctionKeyMap[number]);
  return RunKeyHandler(PlainFunctionKeyMap[number]);
}

u8 MapKeyEvent() {
  PendingCommandLetter = 0;
  if (KeyEvent.character) return MapCharacterKey();
  return MapCodeKey();
}

// Waits for one key event from playback or the front end; false when the
// wait ended without one.
bool AwaitKeyEvent() {
  if (KeyPlaybackOpen()) {
    LastKeySource = KeyFromPlayback;
    if (KeyPlayback()) return true;
    if (KeyPlaybackOpen()) return false;  // a tick or a setting line
  }
  LastKeySource = KeyFromLive;
  int got = WaitGuiInput(WaitForKey);
  TakeExitCommand();
  if (got) {
    if (KeyRecordOpen() && KeySlots.keyCode < 0x100) RecordKeyEvent();
  } else if (KeyRecordOpen()) {
    NoteIdleKeyWait();
  }
  ReportBackgroundAccessFailure();
  return got != 0;
}

// A look at the live keys between command-file characters: Esc (or Ctrl+C)
// closes the file and gives CR, Ctrl+S pauses until another key. -1:
// nothing to do.
int CheckCommandFileKeys() {
  if (!PollGuiInput()) return -1;
  TakeExitCommand();
  u8 c = KeyEvent.character;
  if (c == 27 || c == 3) {
    CloseCommandFile();
    ConsoleOutputOn = 1;
    return '\r';
  }
  if (c == 19) {
    while (!WaitGuiInput(WaitForKey)) TakeExitCommand();
    TakeExitCommand();
  }
  return -1;
}

// Pending text types control characters with Ctrl held (a ^A in a user
// string is Ctrl+A), except TAB, which would otherwise be taken by the
// inspect key and lost. Command files type their bytes plainly.
void DeliverAsTyped(u8 c, bool ctrlForControls) {
  KeyEvent.character = c;
  KeyEvent.keyCode = 0;
  KeyEvent.modifiers = (ctrlForControls && c >= 1 && c <= 26 && c != 9) ? 0x10 : 0;
}
}  // namespace

void TakeExitCommand() {
  if (KeySlots.keyCode == 0xFFFF) {
    KeySlots.keyCode = 0;
    ExitCore();
  }
}

void PostKeyModeStatus() {
  if (KeyModeStatus == 0x8000) return;
  CoreRequestBlock.params.legend.keyModeTenth = static_cast<u16>(KeyModeStatus / 10);
  RaiseGuiRequest(RequestLegend);
}

u8 FetchKey() {
  for (;;) {
    CheckStartupMacro();
    if (PendingInputText) {
      u8 c = static_cast<u8>(*PendingInputText);
      if (!c) {
        PendingInputText = nullptr;
        PendingTextGoesOn = false;
        continue;
      }
      // The first character of a text cancels a ^Q prefix; within the
      // text the prefix lasts for the next character, as between typed
      // keys (a menu's ^Q^F reaches the find).
      if (!PendingTextGoesOn)
        CtrlQPrefix = 0;
      else if (CtrlQPrefix)
        CtrlQPrefix = (CtrlQPrefix + 1) & 3;
      PendingTextGoesOn = true;
      ++PendingInputText;
      if (c == '\n') continue;
      LastKeySource = KeyFromPendingText;
      DeliverAsTyped(c, true);
      return MapKeyEvent();
    }
    PendingTextGoesOn = false;  // a text that comes later is a new one
    if (CommandFileIsOpen()) {
      CommandFileTurn = !CommandFileTurn;
      int c = CommandFileTurn ? CheckCommandFileKeys() : -1;
      if (c < 0) c = NextCommandFileChar();
      if (c >= 0) {
        LastKeySource = KeyFromCommandFile;
        DeliverAsTyped(static_cast<u8>(c), false);
        return MapKeyEvent();
      }
      continue;  // the file ended: live keys again
    }
    if (!InsideInterpreter) return 27;  // no key can come on the front end's stack
    PollBackgroundRunInKeyWait();
    RunPluginRequest();  // what the task-debugging plug-in asked for
    if (!AwaitKeyEvent()) {
      UpdateKeyModeStatus();
      if (KeyIdleHook) KeyIdleHook();
      continue;
    }
    RedrawSidePanelIfPending();
    if (CtrlQPrefix) CtrlQPrefix = (CtrlQPrefix + 1) & 3;
    return MapKeyEvent();
  }
}

u8 GetKey() {
  DepthGuard depth;
  // Keys from a command file or from pending text come without a wait: the
  // poll timer runs on, so that the busy check between them still looks at
  // the live keys (Esc must reach a file that reads itself).
  if (!CommandFileIsOpen() && !PendingInputText) ResetPollTimer();
  return FetchKey();
}

u8 PollKey() {
  if (KeyPlaybackOpen()) return PollKeyPlayback();
  if (!PollGuiInput()) return 0;
  TakeExitCommand();
  return KeyEvent.character;
}

int ReadMappedKey(u8* out) {
  for (;;) {
    if (!InsideInterpreter) {
      *out = 27;
      return 0;
    }
    if (!AwaitKeyEvent()) continue;
    if (KeySlots.keyCode >= 0x100) {
      KeySlots.keyCode = 0;
      continue;
    }
    if (KeyEvent.keyCode) {
      *out = 0;
      return MapScanCode(KeyEvent.keyCode);
    }
    u8 c = KeyEvent.character;
    switch (c) {
      case 3: return 1;   // ^C roll up
      case 18: return 2;  // ^R roll down
      case 5: return 5;   // ^E up
      case 19: return 6;  // ^S left
      case 4: return 7;   // ^D right
      case 24: return 8;  // ^X down
      default: *out = c; return 0;
    }
  }
}

void ResetKeyReader() {
  KeyMode = 0;
  PendingCommandLetter = 0;
  CtrlQPrefix = 0;
  KeyModeStatus = 0;
  KeyReaderDepth = 0;
  PendingInputText = nullptr;
  ConsoleWindowsReady = 0;
  EscLatch = 0;
  LastKeySource = KeyFromLive;
  StartupMacroChecked = false;
  CommandFileTurn = false;
  CloseCommandFile();
}

namespace {
// The layers below the command language read keys through this.
[[maybe_unused]] const bool kKeyInputSet = (CommandInput.getKey = GetKey, true);
}  // namespace
