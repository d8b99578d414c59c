// The synchronous bridge.
#include "core/session/exec_gui_request.h"

#include "core/runtime/abort_point.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/source_view.h"
#include "core/events/hardware_break_command.h"
#include "core/events/realtime_monitor.h"
#include "core/events/trace_mode.h"
#include "core/events/trigger_command.h"
#include "core/run/break_commands.h"
#include "core/run/run_commands.h"
#include "core/watch/cmd_watch_delete.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/target/emulator_error.h"
#include "core/codeview/code_area.h"
#include "core/console/screen_services.h"
#include "core/codeview/pc_location.h"
#include "core/memory/memory_entry.h"
#include "core/run/break_list_text.h"
#include "core/console/progress_display.h"
#include "core/target/register_commands.h"
#include "core/target/register_file.h"
#include "core/trace/trace_display_command.h"
#include "core/trace/trace_history_requests.h"
#include "core/program/load_driver.h"
#include "core/console/format_text.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/store/source_modules.h"


namespace {
// Reports message n (outside the core: posted for the status) and abandons
// the service. The console's command file and output log stay open: a
// dialog's failure is not the command line's.
[[noreturn]] void FailService(int n) {
  ReportError(n);
  AbortToCommandLoop();
}

bool AtTextEnd() { return *SkipBlanks() == 0; }

// Mode 2: the load command's body runs on the text as its command line.
void LoadProgram(const char* text) {
  struct SavedCommandLine {
    char line[CommandLineSize];
    SavedCommandLine() { StrCopyBounded(line, sizeof line, CommandLine); }
    ~SavedCommandLine() { StrCopyBounded(CommandLine, CommandLineSize, line); }
  } saved;
  StrCopyBounded(CommandLine, CommandLineSize, text);
  u32 length = StrLength(CommandLine);
  ParsePointer = CommandLine + (length < 2 ? length : 2);
  RequestProgressDisplay();
  RunLoadCommandBody();
  // a file refused before anything was read leaves the view as it was
  if (LoadKeptProgram) return;
  // The loader draws the code area only on the core's own stack: here the
  // program is shown as the L command shows it, the PC's source line (or
  // the program's first source file, or the code at the PC in place of
  // another program), else the PC's disassembly.
  CodeViewAddress = CurrentProgramCounter();
  if (SourceStepMode == 2 && ModuleCount != 0)
    ShowLoadedSource(LoadReplacedProgram);
  else
    ShowPcLocation();
  // Its refresh request is the caller's own next step (the front end's
  // load refreshes every data window and both code windows): not a
  // request the service failed to pass on.
  if (GuiRequest == RequestRefreshAll) GuiRequest = 0;
}

// Mode 4: an address in hexadecimal, optionally ',' and a decimal value.
void EvaluateAddress() {
  RequestParams& p = CoreRequestBlock.params;
  DisplayRadix = 16;
  u32 first = ParseExpression();
  if (ErrorWord) FailService(0);
  u32 second = p.words[1];
  if (*SkipBlanks() == ',') {
    ++ParsePointer;
    second = ParseDecimal();
    if (ErrorWord) FailService(0);
  }
  if (!AtTextEnd()) FailService(0);
  p.words[0] = first;
  p.words[1] = second;
}

// Mode 5: the memory window's entry writes the text's values.
void ChangeMemory() {
  static const char kSizeLetters[] = "BWDSLTA";
  auto& request = *reinterpret_cast<ChangeMemoryRequest*>(CoreRequestBlock.params.bytes);
  int code = MemoryViewSizeCode(request.view);
  if (!request.view || code < 0 || code > 6) FailService(1);
  if (request.radix != 10 && request.radix != 16) FailService(1);
  DumpSizeLetter = kSizeLetters[code];
  DisplayRadix = static_cast<i16>(request.radix);
  u32 end = EnterMemoryValues(request.address);
  request.bytesWritten = end - request.address;
}

// Mode 6: "_name=value" as a register assignment.
void SetRegister() {
  const auto& request = *reinterpret_cast<const SetRegisterRequest*>(CoreRequestBlock.params.bytes);
  if (!request.name || !request.value) FailService(1);
  char name[64];
  StrCopyBounded(name, sizeof name, request.name);
  for (char* p = name; *p; ++p)
    if (*p == '(') *p = 0;
  static char command[CommandLineSize];
  FormatText(command, sizeof command, "_%s=%s", name, request.value);
  ParsePointer = command;
  // a value wider than the register is refused, as the Memory window's entry refuses one
  const WideNumbersRefused fitting;
  AssignRegisterAtParsePointer();
  if (ErrorWord) AbortToCommandLoop();
}

// Mode 8: a source line of the file shown, or an address in the map.
// The row of the code area that shows a source line (the first row when
// none does).
int RowShowingLine(u32 line) {
  for (int row = CodeAreaFirstRow(); row <= CodeAreaLastRow(); ++row)
    if (SourceRowLine(row) == line) return row;
  return CodeAreaFirstRow();
}

// The cursor goes with the view to the line or address asked for, so that
// F9 and the other cursor keys act on it.
void PutCursorOnRow(int row) {
  CodeViewCursorRow = row;
  CodeViewCursorColumn = CodeViewMode == 2 ? SourceTextColumn : CodeViewCursorColumn;
  if (CodeViewFocus) PlaceBlockCursor(CodeViewCursorColumn, CodeViewCursorRow);
}

void GoTo() {
  if (CodeViewMode == 2) {
    const char* p = SkipBlanks();
    u32 line = 0;
    if (!IsDecDigit(*p)) FailService(1);
    for (; IsDecDigit(*p); ++p) line = line * 10 + static_cast<u32>(*p - '0');
    ParsePointer = p;
    if (!AtTextEnd()) FailService(1);
    ShowSourceLineInView(line);
    PutCursorOnRow(RowShowingLine(line));
    return;
  }
  u32 address = ParseExpression();
  if (ErrorWord || !AtTextEnd()) FailService(0);
  if (!FindMemoryRange(address)) FailService(108);
  CodeViewAddress = address;
  DrawCodeArea();
  PutCursorOnRow(CodeAreaFirstRow());
}

void TraceStartFrame() {
  if (*SkipBlanks() == ',') ++ParsePointer;
  u32 frame = ParseExpression();
  if (ErrorWord || !AtTextEnd()) FailService(1);
  SetTraceDisplayStart(frame);
}

void RunService(const char* text, int mode) {
  switch (mode) {
    case ServiceBreakPoint: CmdBreakPoint(); break;
    case ServiceHardwareBreak: CmdHardwareBreak(); break;
    case ServiceLoadProgram: LoadProgram(text); break;
    case ServiceDeleteWatch: CmdWatchDelete(); break;
    case ServiceAddress: EvaluateAddress(); break;
    case ServiceChangeMemory: ChangeMemory(); break;
    case ServiceSetRegister: SetRegister(); break;
    case ServiceCodeViewToPc:
      CodeViewAddress = CurrentProgramCounter();
      ShowPcLocation();
      break;
    case ServiceGoTo: GoTo(); break;
    case ServiceReloadBreakList:
      ApplySavedBreakList();
      PendingMessageId = 0;
      ErrorWord = 0;
      break;
    case ServiceSaveBreakList: SaveBreakListText(); break;
    case ServiceRedrawCode: DrawCodeArea(); break;
    case ServiceTrigger: CmdTrigger(); break;
    case ServiceTraceOnOff:
      if (IsTargetOrTraceStopped())
        CmdTraceGo();
      else
        CmdTraceStop();
      break;
    case ServiceNothing: break;
    case ServiceTraceStartFrame: TraceStartFrame(); break;
    case ServiceRealtimeRam: CmdRealtimeMonitor(); break;
    case ServiceTraceMode: CmdTraceMode(); break;
    default: FailService(1);
  }
}

// The status for a failure that left message id + 1 pending.
void StatusFromPendingMessage(u16 pending) {
  if (pending == PendingEmulatorText) {
    StrCopyBounded(MessageText, MessageTextSize, EmulatorErrorText);
    SetCoreStatus(0x4000, StatusRaw);
  } else {
    SetCoreStatus(static_cast<u32>(pending - 1), StatusMessage);
  }
}
}  // namespace

int ExecGuiRequest(const char* text, int mode) {
  if (!text) text = "";
  const char* savedParse = ParsePointer;
  const i16 savedError = ErrorWord;
  const i16 savedRadix = DisplayRadix;
  const i16 savedSizeLetter = DumpSizeLetter;
  const u32 savedViewAddress = CodeViewAddress;
  const u16 savedRequest = GuiRequest;
  // A message already waiting (a System Error box the heartbeat has not
  // shown yet) belongs to the front end: the service does not run and the
  // message stays.
  const u16 savedPending = PendingMessageId;
  const u32 savedActive = ServiceActive;

  GuiRequest = 0;
  ServiceActive = 1;
  ParsePointer = text;
  ErrorWord = 0;
  bool completed = false;
  if (!savedPending) {
    CoreStatusWord = 0;
    completed = RunAbortBracket([&] { RunService(text, mode); });
  }
  const i16 serviceError = ErrorWord;
  const u16 pending = savedPending ? 0 : PendingMessageId;
  const u16 raisedRequest = GuiRequest;

  ServiceActive = savedActive;
  DisplayRadix = savedRadix;
  DumpSizeLetter = savedSizeLetter;
  ErrorWord = savedError;
  ParsePointer = savedParse;
  GuiRequest = savedRequest;

  if (savedPending) return 1;
  if (serviceError || pending || !completed) {
    if (pending)
      StatusFromPendingMessage(pending);
    else if (!CoreStatusWord)
      SetCoreStatus(1, StatusMessage);
    PendingMessageId = 0;
    CodeViewAddress = savedViewAddress;
    return 1;
  }
  if (raisedRequest) SetCoreStatus(8, StatusString);  // string 729
  return 0;
}
