// The macro language's line source and runner.
#include "core/macros/macro_runner.h"
#include "core/keys/wait_key.h"
#include "core/runtime/input_calls.h"

#include <cstring>

#include "core/runtime/abort_point.h"
#include "core/run/break_table.h"
#include "core/run/run_control.h"
#include "core/runtime/abort_with_error.h"
#include "core/commands/builtin_table.h"
#include "core/macros/command_file_input.h"
#include "core/console/console_output.h"
#include "core/commands/execute_line.h"
#include "core/runtime/front_end_protocol.h"
#include "core/keys/key_reader.h"
#include "core/keys/line_editor.h"
#include "core/macros/macro_definitions.h"
#include "core/macros/macro_store.h"
#include "core/console/output_log.h"
#include "core/runtime/parse.h"
#include "core/console/prompt.h"
#include "core/run/background_run.h"
#include "core/runtime/string_helpers.h"
#include "core/target/target_run_state.h"
#include "core/console/text_screen.h"

// Hands out the next command line and runs macro bodies with it. ReadNextLine tries its sources in
// a fixed order: the built-in definitions, a hit break's command, the running body, and the
// keyboard only when no body runs. RunMacro and RunBlockBody link a frame on the C++ stack through
// CurrentMacroFrame and call RunMacroBody, which passes lines to ExecuteLine until ReadNextLine
// returns 0. MacroStopByte is how a key or keyword ends the running bodies. An abort skips the
// code that restores depths and frame, so RecoverAfterAbort has to follow it.
MacroFrame* CurrentMacroFrame = nullptr;
u8 MacroStopByte = 0;
u8 IfDepth = 0;
u8 IfDepthCopy = 0;
u8 MacroEcho = 1;
bool LocateJustPlaced = false;
u8 BlockBodyReading = 0;
const char* (*TakeBreakPointCommand)() = TakeHitBreakCommand;

namespace {
u8 NestingDepth = 0;
u8 TextMacros = 0;
// The definition reader over the built-in table.
bool DefinitionsActive = false;
u32 DefinitionIndex = 0;
// Null means that the entry at DefinitionIndex has not been started yet.
const char* DefinitionText = nullptr;
// The free area's start when a statement at command level began to use it.
char* CommandLevelFree = nullptr;

// Copies the next line of the current built-in definition into LineBuffer;
// false when the table has ended.
bool NextDefinitionLine() {
  // The table ends at its count or at the first empty entry.
  while (DefinitionIndex < BuiltinCommandCount && BuiltinCommandTable[DefinitionIndex][0]) {
    if (!DefinitionText) DefinitionText = BuiltinCommandTable[DefinitionIndex];
    if (!*DefinitionText) {
      ++DefinitionIndex;
      DefinitionText = nullptr;
      continue;
    }
    u32 n = 0;
    // A line too long for LineBuffer comes out in pieces: the CR is passed only once it is
    // reached, so the next call goes on with the rest.
    while (DefinitionText[n] && DefinitionText[n] != '\r' && n + 1 < LineBufferSize) {
      LineBuffer[n] = DefinitionText[n];
      ++n;
    }
    LineBuffer[n] = 0;
    DefinitionText += n;
    if (*DefinitionText == '\r') ++DefinitionText;
    if (LineBuffer[0] == '}') {  // the definition's end: on to the next one
      ++DefinitionIndex;
      DefinitionText = nullptr;
    }
    return true;
  }
  return false;
}

void EndBuiltinDefinitions() {
  DefinitionsActive = false;
  // Output goes on first, because StartBuiltinDefinitions had switched it off and the prompt below
  // has to show.
  ConsoleOutputOn = 1;
  HelpContext = 0;
  if (ConsoleScreenState.cursorColumn != 0) ConPutChar('\n');
  ConsoleGotoXY(0, ScreenRows - 1);
  ConPutChar(static_cast<u8>(PromptChar));
}

// Esc while a body runs ends it (and every enclosing one); Ctrl+S pauses
// until another key.
void CheckBodyKeys() {
  u8 c = TakePolledKey();
  if (c == 27) {
    MacroStopByte = StopEscape;
  } else if (c == 19) {
    WaitKey();
  }
}

bool StartsWithKeyin(const char* line) { return MatchPrefixLength("KEYIN", SkipBlanksIn(line)) != 0; }

void ReadKeyboardLineInto() {
  char line[EditLineSize];
  ReadKeyboardLine(line);
  StrCopyBounded(LineBuffer, LineBufferSize, line);
}
}  // namespace

u8 TakePolledKey() {
  u8 c = PollKey();
  if (c) ResetPollTimer();
  // A break key stops the command files too, not only the command it
  // stopped: the file's next line would carry on otherwise.
  if ((c == 27 || c == 3) && CommandFileIsOpen()) {
    CloseCommandFile();
    ConsoleOutputOn = 1;
  }
  return c;
}

u8 MacroNestingDepth() { return NestingDepth; }
u8 TextMacroDepth() { return TextMacros; }

// Only arms the reader; the definitions are read as ReadNextLine is called, with console output
// off until the table ends.
void StartBuiltinDefinitions() {
  DefinitionsActive = true;
  DefinitionIndex = 0;
  DefinitionText = nullptr;
  MacroEcho = 1;
  ConsoleOutputOn = 0;
}

bool BuiltinDefinitionsActive() { return DefinitionsActive; }

// Unlike RecoverAfterAbort this gives no text back to the free area: both noted starts are dropped
// unused, so the store's contents are the caller's concern.
void ResetMacroLanguage() {
  NestingDepth = 0;
  TextMacros = 0;
  CurrentMacroFrame = nullptr;
  MacroStopByte = 0;
  IfDepth = IfDepthCopy = 0;
  MacroEcho = 1;
  LocateJustPlaced = false;
  BlockBodyReading = 0;
  CommandLevelFree = nullptr;
  DefinitionsActive = false;
  ForgetDefinitionInProgress();
  CloseCommandFile();
  CloseOutputLogSilently();
}

void EchoString(const char* text) {
  if (MacroEcho == 1) ConPutString(text);
}

void EchoChar(u8 c) {
  if (MacroEcho == 1) ConPutChar(c);
}

void EchoLine() {
  if (MacroEcho != 1) return;
  ConPutString(LineBuffer);
  // After LOCATE the CR is left out for one echoed line. With echo off the flag is not used up.
  if (LocateJustPlaced)
    LocateJustPlaced = false;
  else
    ConPutChar('\r');
}

// Builds the next line of the running body in LineBuffer; 0 when there is no frame or its text is
// used up. With "[a,b]" as argument 1, "X %1" becomes "X a,b"; "%%" gives "%", and a missing
// argument gives nothing. Inserted text is not scanned for "%" again.
int SubstituteArguments() {
  MacroFrame* frame = CurrentMacroFrame;
  if (!frame || !frame->next || !*frame->next) return 0;
  const char* text = frame->next;
  u32 n = 0;
  auto put = [&](char c) {
    if (n + 1 >= LineBufferSize) {
      // No half-built line may stay behind in LineBuffer when the abort leaves.
      LineBuffer[0] = 0;
      AbortWithError(9);  // "マクロ バッファがいっぱいです"
    }
    LineBuffer[n++] = c;
  };
  while (*text && *text != '\r') {
    char c = *text++;
    // A "%" that ends the line stands for itself.
    if (c != '%' || !*text || *text == '\r') {
      put(c);
      continue;
    }
    char d = *text++;
    if (d < '0' || d > '9') {
      put(d);
      continue;
    }
    const char* a = frame->arguments[d - '0'];
    if (!a) continue;
    u32 length = StrLength(a);
    u32 first = 0;
    if (a[0] == '[' && length >= 2) first = 1, --length;  // "[a,b]" gives "a,b"
    for (u32 i = first; i < length; ++i) put(a[i]);
  }
  LineBuffer[n] = 0;
  // The frame moves on before the line runs, so a nested macro returns to the line after its call.
  frame->next = *text == '\r' ? text + 1 : text;
  return 1;
}

int ReadNextLine() {
  // Steps back over the "?" that AskLine has put out; while a block body is read the prompt stays.
  if (LastOutputChar == '?' && !BlockBodyReading) ConPutChar(8);
  if (DefinitionsActive) {
    if (NextDefinitionLine()) return 1;
    EndBuiltinDefinitions();
  }
  if (TakeBreakPointCommand) {
    if (const char* command = TakeBreakPointCommand()) {
      StrCopyBounded(LineBuffer, LineBufferSize, command);
      EchoLine();
      return 1;
    }
  }
  if (NestingDepth > 0) {
    // Tested before the keys are polled, so that a body already stopping takes no further key, and
    // again afterwards for an Esc just found.
    if (MacroStopByte) return 0;
    CheckBodyKeys();
    if (MacroStopByte) return 0;
    if (!SubstituteArguments()) return 0;
    // A KEYIN line is replaced by one typed at the keyboard. In a block body being read it is
    // stored as it stands and asks when the body runs.
    if (!BlockBodyReading && StartsWithKeyin(LineBuffer)) {
      ReadKeyboardLineInto();
      return 1;
    }
    EchoLine();
    return 1;
  }
  if (MacroStopByte == StopEscape) {
    // Keys still waiting after Esc are thrown away, or they would become part of the next command
    // line.
    while (TakePolledKey()) {
    }
    MacroStopByte = StopNone;
  }
  ReadKeyboardLineInto();
  return 1;
}

void ReadCommandLine() {
  if (!ReadNextLine()) AbortToCommandLoop();
  StrCopyBounded(CommandLine, CommandLineSize, LineBuffer);
  ParsePointer = CommandLine;
}

// Needs CurrentMacroFrame set. Macros and blocks count alike toward the limit, and the raised
// depth is what makes ReadNextLine read the body instead of the keyboard.
void RunMacroBody() {
  if (NestingDepth >= MacroNestingLimit) AbortWithError(11);  // "マクロが１６レベル以上入れ子になっています"
  ++NestingDepth;
  for (;;) {
    if (TargetRunState == 1) WaitTargetStop(0);  // the background run is polled between lines
    // Not an else: the poll above may have changed the state, and a stop is finished before the
    // next line is read.
    if (TargetRunState == 2) FinishTargetStop();
    if (MacroEcho == 1 && CurrentMacroFrame->next && *CurrentMacroFrame->next) {
      if (LastOutputChar != '\n') ConPutChar('\n');
      ConPutChar(static_cast<u8>(PromptChar));
    }
    if (!ReadNextLine()) break;
    ExecuteLine();
  }
  --NestingDepth;
}

void RunMacro(const char* body) {
  // The frame keeps copies of the arguments: nested lines split anew.
  char texts[LineBufferSize + MacroArgumentCount];
  MacroFrame frame{};
  char* out = texts;
  u32 room = sizeof texts;
  for (u32 i = 0; i < ArgumentCount && i < MacroArgumentCount; ++i) {
    const char* a = i == 0 ? SkipBlanksIn(Arguments[0]) : Arguments[i];
    u32 n = StrCopyBounded(out, room, a);
    frame.arguments[i] = out;
    // Each copy takes its length plus a NUL: "ab" uses 3 bytes and the next argument starts behind
    // them.
    out += n + 1;
    room -= n + 1;
    if (room == 0) break;
  }
  frame.next = body;
  bool commandLevel = NestingDepth == 0;
  if (commandLevel) NoteCommandLevelFreeArea();
  MacroFrame* saved = CurrentMacroFrame;
  CurrentMacroFrame = &frame;
  ++TextMacros;
  RunMacroBody();
  --TextMacros;
  CurrentMacroFrame = saved;
  // A BREAK ends at the macro that ran it and does not reach a loop around the call; Esc stays set
  // for the callers.
  if (MacroStopByte != StopEscape) MacroStopByte = StopNone;
  if (commandLevel) EndCommandLevelStatement();
}

// The arguments are not copied and must outlive the run. A body read inside a macro already had
// that macro's arguments put in by ReadBlockBody's reading, so "%%0" there arrives here as "%0".
// The stop byte is left for the loop to judge.
void RunBlockBody(const char* body, const char* const* arguments, u32 count) {
  MacroFrame frame{};
  for (u32 i = 0; i < count && i < MacroArgumentCount; ++i) frame.arguments[i] = arguments[i];
  frame.next = body;
  MacroFrame* saved = CurrentMacroFrame;
  CurrentMacroFrame = &frame;
  RunMacroBody();
  CurrentMacroFrame = saved;
}

void NoteCommandLevelFreeArea() {
  // The first mark stands until the statement ends or an abort has been cleaned up.
  if (!CommandLevelFree) CommandLevelFree = MacroStore.free;
}

void EndCommandLevelStatement() { CommandLevelFree = nullptr; }

void RecoverAfterAbort() {
  // A half-read definition is undone from its own start; otherwise the text behind the mark is
  // cleared. A mark above the free pointer is ignored, as the length would wrap.
  if (!UndoDefinitionInProgress() && CommandLevelFree && CommandLevelFree <= MacroStore.free) {
    std::memset(CommandLevelFree, 0, static_cast<size_t>(MacroStore.free - CommandLevelFree));
    MacroStore.free = CommandLevelFree;
  }
  CommandLevelFree = nullptr;
  NestingDepth = 0;
  TextMacros = 0;
  CurrentMacroFrame = nullptr;
  IfDepth = IfDepthCopy = 0;
  MacroStopByte = 0;
  BlockBodyReading = 0;
  LocateJustPlaced = false;
  if (CaptureActive()) EndCaptureBuffer();
  LastOutputChar = static_cast<u8>(PromptChar);
}

namespace {
// The layers below the command language read polled keys and command lines
// through these.
[[maybe_unused]] const bool kLineInputSet =
    (CommandInput.takePolledKey = TakePolledKey, CommandInput.readCommandLine = ReadCommandLine,
     CommandInput.macroNestingDepth = MacroNestingDepth, true);
}  // namespace
