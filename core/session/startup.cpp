// The core's entry and its command loop.
#include "core/session/startup.h"
#include "core/session/console_requests.h"
#include "core/console/prompt.h"

#include <cfenv>

#include "core/runtime/abort_point.h"
#include "core/console/banner.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "core/commands/execute_line.h"
#include "core/console/format_text.h"
#include "debuginfo/evaluator/define_slots.h"
#include "core/runtime/front_end_protocol.h"
#include "core/keys/input_history.h"
#include "core/keys/key_playback.h"
#include "core/keys/key_reader.h"
#include "core/keys/key_record.h"
#include "core/keys/line_editor.h"
#include "core/runtime/parse.h"
#include "core/codeview/startup_code_area.h"
#include "core/macros/macro_store.h"
#include "core/run/periodic_target_check.h"
#include "core/target/emulator_config.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/store/debug_info_store.h"
#include "core/console/text_screen.h"
#include "core/console/user_break.h"
#include "core/keys/state_file.h"
#include "core/host/replacement_file.h"
#include "core/keys/user_strings.h"
#include "resources/string_table.h"

char SharedFileBuffer[SharedFileBufferSize];

namespace {
char SourceDirListText[SharedTextBufferSize];

// "不正なオプション指定 : " followed by the text of the offending option.
void ShowOptionError(const char* offending) {
  char text[MessageTextSize];
  StrCopyBounded(text, sizeof text,
                 "\x95\x73\x90\xb3\x82\xc8\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x8e\x77\x92\xe8\x20\x3a\x20");
  StrAppendBounded(text, sizeof text, offending ? offending : "");
  ShowCoreMessage(0, text);
}

void LayOutStartupScreen() {
  ConsoleScreenState.regionBottom = ScreenRows;
  ConsoleScreenState.outputWidth = ScreenColumns;
  ConsoleScreenState.sidePanelColumn = ScreenColumns - 20;
}

void SplitStartupAreas() {
  int top = ScreenRows * 10 / 13;
  ConsoleScreenState.regionTop = top;
  ConsoleScreenState.codeAreaLastRow = top - 1;
  AreaSlots[AreaCommand].top = top;
  AreaSlots[AreaCommand].bottom = ScreenRows;
  AreaSlots[AreaCode].bottom = top;
}
}  // namespace

void RunStartup() {
  // The screen exists before anything can report: the emulator connection
  // and its configuration file may already print.
  InitScreen();
  ErrorWord = 0;
  TextAttribute = 7;
  RecomputeScreenRows(11);
  SetPeriodicCheckPeriod(1000);
  JapaneseMessages = 1;
  LayOutStartupScreen();
  CommandLine[0] = 0;
  ParsePointer = CommandLine;

  SharedTextBuffer[SharedTextBufferSize - 1] = 0;
  bool tooLong = StrLength(SharedTextBuffer) >= SharedFileBufferSize;
  StrCopyBounded(SharedFileBuffer, SharedFileBufferSize, SharedTextBuffer);
  SharedTextBuffer[0] = 0;
  ParsePointer = SharedFileBuffer;

  MacroStoreSize = 2048;
  DebugAreaScale = DefaultDebugAreaScale;
  ObjectKind = 16;
  ExecOptionBits = 0x40;
  EmulatorInterfaceNumber = 0;
  const char* offending = nullptr;
  if (tooLong) {
    ErrorWord = 1;
    offending = SharedFileBuffer;
  } else {
    offending = ParseStartupOptions();
  }
  DebugAreaScale /= 64000;
  if (DebugAreaScale < 4) DebugAreaScale = 4;
  if (ErrorWord) {
    ShowOptionError(offending);
    ErrorWord = 0;
  }
  if (SharedTextBuffer[0]) {
    StrCopyBounded(SourceDirListText, sizeof SourceDirListText, SharedTextBuffer);
    SourceDirList = SourceDirListText;
    SharedTextBuffer[0] = 0;
  }

  // The stores exist before the emulator connection reads its configuration
  // file, so that whatever it reports finds them.
  AllocMacroStore();
  fedisableexcept(FE_ALL_EXCEPT);  // all six floating-point exceptions masked
  InitDebugInfoStore();
  InitEmulator(0);
  OpenKeyFiles();
  CommandText[0] = 0;
  UserBreakPending = 0;
  ClearRows(ScreenRows);
  PromptChar = '>';
  ConsoleGotoXY(0, ScreenRows - 1);
  SplitStartupAreas();
  ConsoleOutputOn = 1;
  PostKeyModeStatus();
  PrintBanner();
  DrawInitialCodeArea();
  ConsoleOutputOn = 0;
  // what killed sessions left in the directory: their temporary files
  RemoveStaleTemporaryFiles(nullptr);
  RemoveOldStateTemporary();
  LoadStateFile();
  if (StateFileWasDamaged()) {
    // said once: the file is not read, and kept under another name at exit
    ConsoleOutputOn = 1;
    ConsolePrintf(ResString(StateFileWasUnreadable() ? 2001 : 2000),
                  DamagedStateFileKeepName()[0] ? DamagedStateFileKeepName() : "-");
    ConsoleOutputOn = 0;
  } else if (StateFileIsDirectory()) {
    // said once: nothing is read, the directory stays, the exit cannot save
    ConsoleOutputOn = 1;
    ConPutString(ResString(2002));
    ConsoleOutputOn = 0;
  }
}

void InterpreterMain() {
  // The key reader hands the front end's internal commands to this layer.
  ConsoleRequestHandler = RunConsoleRequest;
  try {
    RunStartup();
  } catch (const CoreAbort&) {
    // an abort during start-up ends it; the command loop takes over
  }
  CommandLoop();
}

void ResetCoreForRestart() {
  CloseKeyRecordFile();
  CloseKeyPlaybackFile();
  ResetStartupOptions();
  ResetKeyReader();
  ResetLineEditor();
  ResetInputHistory();
  ClearUserStrings();
  ClearDefineSlots();
  InitScreen();
  KeySlots = {};
  KeyEvent = {};
  CoreWaitState = 0;
  CoreRequestBlock = {};
  QuitFlag = 0;
  PendingCodeTitle = nullptr;
  CoreCursor = {-1, -1};
  CodeViewFocus = 0;
  CommandText[0] = 0;
  SharedTextBuffer[0] = 0;
  ErrorWord = 0;
  DisplayRadix = 16;
  DumpSizeLetter = 'B';
  ConsoleOutputOn = 0;
  LastOutputChar = 0;
  OutputLogHandle = 0;
  CaptureHook = nullptr;
  CoreStatusWord = 0;
  EmulatorErrorPending = 0;
  EmulatorErrorText[0] = 0;
  KeyCommandFlag = 0;
  MessageText[0] = 0;
  FormatEscapeAmpersand = 0;
  PromptChar = '>';
  UserBreakPending = 0;
  GuiCallFlag = 0;
  ResetCommandState();
}

namespace {
// The coroutine starts the core here.
[[maybe_unused]] const bool kCoreEntrySet = (CoreEntry = InterpreterMain, true);
}  // namespace
