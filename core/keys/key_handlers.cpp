// The 72 key handlers that the key maps name.
#include "core/keys/key_handlers.h"

#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/commands/execute_line.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/console_find.h"
#include "core/codeview/code_area_cursor.h"
#include "core/codeview/module_choice.h"
#include "core/codeview/code_view_selection.h"
#include "core/codeview/instruction_at_cursor.h"
#include "core/keys/expression_selection.h"
#include "core/runtime/pending_input.h"
#include "core/keys/cursor_inspect_watch.h"
#include "core/run/cursor_commands.h"
#include "core/run/run_keys.h"
#include "core/keys/key_reader.h"
#include "core/keys/line_editor.h"
#include "core/console/output_history.h"
#include "core/console/screen_services.h"
#include "core/target/target_run_state.h"
#include "core/console/text_screen.h"

// Turns a slot number from the key maps into an action or into a character for the line editor.
// RunKeyHandler looks the slot up in KeyHandlerTable and passes it on, so one handler can serve
// several slots and tell them apart. Many handlers first ask whether the code area has the focus:
// there the key goes to the cursor commands, elsewhere it becomes an editor letter, a scroll or a
// beep. The Ctrl+Q prefix, the running target and the key's character change the choice further.
int LastKeyHandlerSlot = -1;

namespace {
constexpr u32 CommandTextTakeSize = 256;

bool TargetIsRunning() { return TargetRunState & 1; }
bool InCodeArea() { return CodeViewFocus != 0; }
bool AfterCtrlQ() { return CtrlQPrefix != 0; }
bool WithCharacter() { return KeyEvent.character != 0; }

// The letter travels in PendingCommandLetter and the return value is ESC (27), so a handler must
// return this result unchanged for the editor to act on it.
u8 Letter(u8 letter) {
  PendingCommandLetter = letter;
  return 27;
}

u8 Beep() {
  HostBeep();
  return 0;
}

// The cursor command's own result is handed on as the handler's result, so it too can give the
// editor a character.
u8 CursorKey(int slot) { return RunCursorCommandKey(slot, AfterCtrlQ(), WithCharacter()); }

// Parameters in CoreRequestBlock must be filled in before this call, as WindowStepKey and HelpKey
// do.
u8 Request(u16 code) {
  RaiseGuiRequest(code);
  return 0;
}

u8 DoNothing(int) { return 0; }

u8 LetterKey(int slot) {
  // Entry 0 is a filler so that the slot indexes the array directly: slot 3 gives 'u'. The second
  // array starts at slot 63, so slot 65 gives entry 2, 'C'.
  static const u8 Letters[10] = {0, 'i', 'd', 'u', 'n', 'f', 'r', 'l', 'a', 'c'};
  static const u8 HighLetters[5] = {'1', 'h', 'C', 'A', 'H'};
  if (slot >= 1 && slot <= 9) return Letter(Letters[slot]);
  if (slot >= 63 && slot <= 67) return Letter(HighLetters[slot - 63]);
  return 0;
}

u8 WordLeft(int slot) { return InCodeArea() ? CursorKey(slot) : Letter('a'); }

bool InSourceView() { return InCodeArea() && CodeViewMode == 2; }

u8 InspectKey(int slot) {
  if (InSourceView()) {
    // With the target running the key is swallowed; it does not fall through to the cursor
    // commands.
    if (!TargetIsRunning()) InspectUnderCursor();
    return 0;
  }
  if (InCodeArea()) return CursorKey(slot);
  SetCoreStatus(2, StatusString);  // 723 "ｲﾝｽﾍﾟｸﾄできません"
  return 0;
}

u8 ReloadLayoutKey(int) { return AfterCtrlQ() ? Request(RequestReloadLayout) : 0; }

u8 WindowStepKey(int slot) {
  // Written on both slots, because a 1 left by slot 21 would otherwise turn the next slot 13 into
  // a step back.
  CoreRequestBlock.params.windowStep.previous = slot == 21 ? 1 : 0;
  return Request(RequestNextWindow);
}

u8 ShowPcKey(int) { return AfterCtrlQ() ? Request(RequestShowPc) : 0; }

u8 CtrlQKey(int) {
  // AfterCtrlQ tests only for nonzero, and the handlers in this table that test the prefix do not
  // clear it themselves.
  CtrlQPrefix = 2;
  return 0;
}

u8 PageKey(int slot) {
  if (InCodeArea()) return CursorKey(slot);
  // Slot 16 goes up and slot 17 down; after Ctrl+Q the same keys go to the top or the bottom.
  if (slot == 16)
    ScrollCommandArea(AfterCtrlQ() ? ScrollTop : ScrollPageUp);
  else
    ScrollCommandArea(AfterCtrlQ() ? ScrollBottom : ScrollPageDown);
  return 0;
}

u8 LineKey(int slot) {
  if (InCodeArea()) return CursorKey(slot);
  ScrollCommandArea(slot == 18 ? ScrollLineUp : ScrollLineDown);
  return 0;
}

u8 FindKey(int slot) {
  // Tested before the focus, so Ctrl+Q with this key starts a new search from the code area as
  // well as from the command line.
  if (AfterCtrlQ()) {
    FindInConsole(FindNew);
    return 0;
  }
  if (InCodeArea()) return CursorKey(slot);
  return Letter('f');
}

u8 FindAgainKey(int) {
  // The prefix counts only in the code area; in the command area the key repeats the search with
  // or without Ctrl+Q.
  if (InCodeArea() && AfterCtrlQ()) return Request(RequestLineNumberDialog);
  FindInConsole(FindAgain);
  return 0;
}

u8 FindTextKey(int slot) {
  FindInConsole(slot == 32 ? FindAgain : FindNew);
  return 0;
}

// The code area's text under the cursor typed into the command line: the
// expression (source) or the instruction, with its operands while Shift is
// held (disassembly).
u8 TakeWordKey(int slot) {
  if (InCodeArea()) {
    char text[CommandTextTakeSize];
    const bool taken = CodeViewMode == 2 ? SelectExpressionInCodeView(text, sizeof text, 1)
                                         : GetInstructionAtCursor(text, sizeof text, KeyModeStatus >= 20);
    // Nothing taken, or an empty text, leaves the command line as it is; the source view beeps and
    // the disassembly stays silent.
    if (!taken || !text[0]) return CodeViewMode == 2 ? Beep() : 0;
    SetCommandText(text, 1);
    return 0;
  }
  (void)slot;
  // Both Ctrl+G and Ctrl+F9 map to slot 22. A key that carries a character deletes in the editor,
  // one without a character has no editor meaning and beeps.
  return WithCharacter() ? Letter('d') : Beep();
}

u8 CharacterKey(int slot) {
  if (InCodeArea()) return CursorKey(slot);
  return Letter(slot == 23 ? 'l' : 'r');
}

// In the source view: inspect with the interactive selection; the text
// taken with Enter or "G" is inspected.
u8 InspectSelectionKey(int slot) {
  if (InSourceView()) {
    if (TargetIsRunning()) return 0;
    char text[CommandTextTakeSize];
    // The selection runs its own key loop and returns false when it has already inspected, watched
    // or stored the text, so only a text taken with Enter or "G" is inspected here.
    if (SelectExpressionInteractively(text, sizeof text) && text[0]) InspectText(text);
    return 0;
  }
  if (InCodeArea()) return CursorKey(slot);
  if (WithCharacter()) return TargetIsRunning() ? 0 : Letter('i');
  return Beep();
}

u8 WatchKey(int slot) {
  // After Ctrl+Q both code-area branches are skipped, even with the focus there: a key with a
  // character then does nothing, one without beeps.
  if (InSourceView() && !AfterCtrlQ()) {
    if (!TargetIsRunning()) WatchUnderCursor();
    return 0;
  }
  if (InCodeArea() && !AfterCtrlQ()) return CursorKey(slot);
  if (WithCharacter()) return AfterCtrlQ() ? 0 : Letter('u');
  return Beep();
}

u8 ToggleCodeViewKey(int) {
  ToggleCodeView();
  return 0;
}

u8 CodeAreaOnlyKey(int slot) { return InCodeArea() ? CursorKey(slot) : Beep(); }

u8 HelpKey(int) {
  if (TargetIsRunning()) return 0;
  CoreRequestBlock.params.help.context = HelpContext;
  return Request(RequestHelp);
}

u8 RunKey(int slot) {
  // Comes first so that a refused run key leaves the edit line and KeyCommandFlag untouched.
  if (RefuseWhileRunning()) return 0;
  KeyCommandFlag = 1;
  ClearEditLine();
  switch (slot) {
    case 42: RunKeyCommand(KeyRunGo); break;
    case 43: RunKeyCommand(KeyRunCome); break;
    case 44: RunKeyCommand(KeyRunTrace); break;
    case 46: RunKeyCommand(KeyRunStep); break;
    case 60: RunKeyCommand(KeyRunReturn); break;
    default: break;
  }
  return 0;
}

// F9: the break point at the code area's cursor row.
u8 BreakKey(int) {
  if (!InCodeArea()) return Beep();
  ToggleBreakAtCursor();
  return 0;
}

u8 ModuleKey(int) {
  SelectModule();
  return 0;
}

u8 NextModuleKey(int) {
  ShowNextModule();
  return 0;
}

u8 OptionKey(int) { return Request(RequestOptionDialog); }

u8 StepStopKey(int) {
  // Only leaves a request flag and, unlike RunKey, does not ask whether the target is running.
  StepStopRequest = 1;
  return 0;
}

u8 MaximiseKey(int) { return Request(RequestMaximise); }

// SetUpControlKeyMap binds Ctrl+X to slot 61 and Ctrl+E to slot 62 when vezo is set; outside the
// code area they recall the newer and the older line.
u8 VezoLineKey(int slot) {
  if (InCodeArea()) return CursorKey(slot);
  return Letter(slot == 61 ? 'n' : 'u');
}

u8 PasteKey(int slot) { return Request(slot == 70 ? RequestPaste : RequestPageCopy); }
}  // namespace

// The key maps store positions in this table, so an entry may not be moved or inserted without
// changing them: Ctrl+Q maps to 15 and must find CtrlQKey there. Dropping an entry still compiles,
// but shifts the later ones and leaves a null pointer at the end, which RunKeyHandler would call.
const KeyHandler KeyHandlerTable[KeyHandlerCount] = {
    DoNothing,            // 0
    LetterKey,            // 1 'i' insert / overwrite
    LetterKey,            // 2 'd' delete
    LetterKey,            // 3 'u' older line
    LetterKey,            // 4 'n' newer line
    LetterKey,            // 5 'f' end of line
    LetterKey,            // 6 'r' right
    LetterKey,            // 7 'l' left
    LetterKey,            // 8 'a' start of line
    LetterKey,            // 9 'c' rest of the previous line
    WordLeft,             // 10
    InspectKey,           // 11
    ReloadLayoutKey,      // 12
    WindowStepKey,        // 13 next window
    ShowPcKey,            // 14
    CtrlQKey,             // 15
    PageKey,              // 16 page up
    PageKey,              // 17 page down
    LineKey,              // 18 line up
    FindKey,              // 19
    FindAgainKey,         // 20
    WindowStepKey,        // 21 previous window
    TakeWordKey,          // 22
    CharacterKey,         // 23 left
    CharacterKey,         // 24 right
    LineKey,              // 25 line down
    InspectSelectionKey,  // 26
    WatchKey,             // 27
    DoNothing,            // 28
    ToggleCodeViewKey,    // 29
    NextModuleKey,        // 30 next module's file
    CursorKey,            // 31 source display at the cursor
    FindTextKey,          // 32 find next
    CodeAreaOnlyKey,      // 33 copy to the clipboard
    HelpKey,              // 34
    DoNothing,            // 35 hook
    DoNothing,            // 36 hook
    DoNothing,            // 37 hook
    ModuleKey,            // 38 module dialog
    DoNothing,            // 39
    CursorKey,            // 40 source display at the PC
    FindTextKey,          // 41 find
    RunKey,               // 42 go
    RunKey,               // 43 come
    RunKey,               // 44 trace
    BreakKey,             // 45 break point at the cursor
    RunKey,               // 46 step
    OptionKey,            // 47
    DoNothing,            // 48
    DoNothing,            // 49
    StepStopKey,          // 50
    DoNothing,            // 51
    DoNothing,            // 52
    DoNothing,            // 53
    DoNothing,            // 54
    DoNothing,            // 55
    DoNothing,            // 56
    DoNothing,            // 57
    DoNothing,            // 58 hook
    MaximiseKey,          // 59
    RunKey,               // 60 return
    VezoLineKey,          // 61
    VezoLineKey,          // 62
    LetterKey,            // 63 '1'
    LetterKey,            // 64 'h'
    LetterKey,            // 65 'C'
    LetterKey,            // 66 'A'
    LetterKey,            // 67 'H'
    CursorKey,            // 68 jump history newer
    CursorKey,            // 69 jump history older
    PasteKey,             // 70
    PasteKey,             // 71
};

u8 RunKeyHandler(int slot) {
  if (slot < 0 || slot >= KeyHandlerCount) return 0;
  // Recorded before the call, so it already names the current slot while the handler runs; a slot
  // out of range leaves the former value.
  LastKeyHandlerSlot = slot;
  return KeyHandlerTable[slot](slot);
}
