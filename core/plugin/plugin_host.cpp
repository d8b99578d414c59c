// The plug-in host: the library and its entries, the call-back table and
// the requests the call-backs leave for the core.
#include "core/plugin/plugin_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/codeview/code_area.h"
#include "core/codeview/source_view.h"
#include "core/plugin/plugin_interface.h"
#include "core/run/break_table.h"
#include "core/run/go_step.h"
#include "core/run/run_keys.h"
#include "core/console/text_screen.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/key_state.h"
#include "core/runtime/string_helpers.h"
#include "core/target/memory_map.h"
#include "core/target/plugin_notices.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/source_modules.h"

// The single slot between the call-backs and the core. Code 0 means free; Post fills it and
// RunPluginRequest empties it.
PluginRequestBlock PluginRequest = {0, 0, {}};

namespace {
enum : u32 {
  RequestShowSource = 1,
  RequestShowDisassembly = 2,
  RequestShowMemory = 3,
  RequestGo = 4,
  RequestStep = 5,
  RequestStop = 6,
  RequestSetBreak = 7,
  RequestDeleteBreak = 8,
  RequestRefreshWindows = 9,
  RequestRedrawAll = 10,
  // Holds the slot while a request is carried out, so a call-back made meanwhile gets
  // QelRequestPending.
  RequestBusy = 255,
};
constexpr u16 kWindowKindMemory = 1;
constexpr u16 kWindowKindCode = 12;
constexpr u8 kHighlight = 32;
// Bounds the wake-ups in PostPluginRequest, so a request the core does not take cannot hang the
// caller.
constexpr int kPostTries = 1000;

// Non-null while a plug-in is loaded; the two entries below point into it and must be cleared when
// it is closed.
void* Library = nullptr;
QelExitEntry ExitEntry = nullptr;
QelNtcStsChgEntry NoticeEntry = nullptr;

// Set while the stop notice runs: the target has stopped and its registers
// were read, though run control has not yet ended the run.
bool InStopNotice = false;

// During a stop notice run control may still report a run, which is ignored so that the plug-in
// can read memory and registers. PluginTargetRunning refuses even then.
bool Executing() { return PluginTargetRunning != 0 || (TargetRunning() && !InStopNotice); }

// Leaves a request (a pending one is never overwritten) and hands it to
// the core.
int Post(u32 code, u32 argument, const char* file = nullptr) {
  if (PluginRequest.code != 0) return QelRequestPending;
  PluginRequest.argument = argument;
  // The name is copied because the request may be carried out after the caller has returned.
  StrCopyBounded(PluginRequest.file, sizeof PluginRequest.file, file ? file : "");
  // Set last: a non-zero code marks the slot as filled, so argument and file must already be in
  // place.
  PluginRequest.code = code;
  // The result is ignored, so QelOk means that the request was accepted, not that it has been
  // carried out.
  PostPluginRequest();
  return QelOk;
}

// Activates a window of the front end (the Memory window at the address).
void ActivateWindow(u16 kind, u32 address) {
  // The parameters must be in place before the request is raised.
  CoreRequestBlock.params.activate = {kind, 0, address, 0};
  RaiseGuiRequest(RequestActivateWindow);
}

void HighlightRow(int row) {
  for (int c = 0; c < CodeAreaColumns; ++c) SetCellAttribute(c, row, kHighlight);
}

// Gives -1 when no visible row shows the line.
int SourceRowOf(u32 line) {
  for (int r = CodeAreaFirstRow(); r <= CodeAreaLastRow(); ++r)
    if (SourceRowLine(r) == line) return r;
  return -1;
}

// The line of the file in the code window: where it is shown already only
// highlighted, else shown a third of the area's height from the top.
void ShowPluginSource(const char* file, u32 line) {
  ActivateWindow(kWindowKindCode, 0);
  // Mode 2 is the source view; a row counts only if that view already shows the same file,
  // compared without case.
  int row = CodeViewMode == 2 && StrCompareNoCase(file, CurrentSourceFile) == 0 ? SourceRowOf(line) : -1;
  if (row < 0) {
    const u32 third = static_cast<u32>(std::max(CodeAreaLastRow() - CodeAreaFirstRow() + 1, 0) / 3);
    if (!ShowSourceFileAt(file, line > third ? line - third : 1)) return;
    row = SourceRowOf(line);
  }
  if (row >= 0) HighlightRow(row);
}

// The address in the disassembly: drawn from it only when no row shows it.
void ShowPluginDisassembly(u32 address) {
  ActivateWindow(kWindowKindCode, 0);
  // Mode 1 is the disassembly; in any other mode the rows hold no instructions to look for.
  int row = CodeViewMode == 1 ? FindInstructionRow(address) : -1;
  if (row < 0) {
    if (CodeViewMode != 1) SetCodeViewMode(1);
    CodeViewAddress = address;
    DrawCodeArea();
    // Searched again because the redraw has changed which row holds the address.
    row = FindInstructionRow(address);
  }
  if (row >= 0) HighlightRow(row);
}

// Lets plug-ins pass a null buffer or size 0 for a text they do not want.
void CopyBounded(char* out, uint32_t size, const char* text) {
  if (out && size) StrCopyBounded(out, size, text);
}

int Nothing() { return QelOk; }
// Stands in every table slot that has no function of its own.
int NotProvided() { return QelNotProvided; }
int StoreOne(uint32_t, uint32_t, uint32_t* out) {
  if (out) *out = 1;
  return QelOk;
}

int ReadMemory(uint32_t address, uint16_t count, uint16_t* done, void* buffer) {
  // Zeroed first, so that each failing return reports no bytes transferred.
  if (done) *done = 0;
  if (Executing()) return QelTargetExecuting;
  if (!buffer || !IsMappedRange(address, count)) return QelReadFailed;
  MemoryFault = 0;
  ReadTargetBlock(buffer, address, count);
  if (MemoryFault) {
    // The fault has become a return code here; left set, it could be taken for a fault of the
    // core's own access.
    MemoryFault = 0;
    return QelReadFailed;
  }
  if (done) *done = count;
  return QelOk;
}

int WriteMemory(uint32_t address, uint16_t count, const void* buffer, uint16_t* done) {
  if (done) *done = 0;
  if (Executing()) return QelTargetExecuting;
  if (!buffer || !IsMappedRange(address, count)) return QelWriteFailed;
  MemoryFault = 0;
  WriteTargetBlock(buffer, address, count);
  if (MemoryFault) {
    MemoryFault = 0;
    return QelWriteFailed;
  }
  if (done) *done = count;
  // Refreshing is a best effort: the write has succeeded even if the slot is taken and this
  // request is refused.
  Post(RequestRefreshWindows, 0);
  return QelOk;
}

// The system registers whose changes the write-back hands to the emulator.
bool SystemRegisterWritable(u32 n) { return n <= SysPSW; }

int GetRegister(uint32_t number, uint32_t* value) {
  if (Executing()) return QelTargetExecuting;
  if (!value) return QelRegisterReadFailed;
  // Numbers 0 to 31 are the general registers, 32 is the program counter, and 100 to 114 hex are
  // the system registers.
  if (number <= 32) {
    *value = number == 32 ? ProgramCounter : RegisterFile.r[number];
    return QelOk;
  }
  if (number >= 0x100 && number <= 0x100 + 20) {
    *value = RegisterFile.system[number - 0x100];
    return QelOk;
  }
  return QelBadRegister;
}

int SetRegister(uint32_t number, uint32_t value) {
  if (Executing()) return QelTargetExecuting;
  if (number < 32) {
    // A write to register 0 is dropped but still answers QelOk.
    if (number != 0) RegisterFile.r[number] = value;
  } else if (number == 32) {
    ProgramCounter = value;
  } else if (number >= 0x100 && number <= 0x100 + 20) {
    // All 21 system registers can be read, but only those up to SysPSW can be set.
    if (!SystemRegisterWritable(number - 0x100)) return QelRegisterWriteFailed;
    RegisterFile.system[number - 0x100] = value;
  } else {
    return QelBadRegister;
  }
  // A new program counter also changes what the code area must show, so it asks for a full redraw.
  Post(number == 32 ? RequestRedrawAll : RequestRefreshWindows, 0);
  return QelOk;
}

int SymbolAddress(const char* name, uint32_t* address) {
  // Looked up into a local, so the caller's variable stays untouched on failure.
  u32 found = 0;
  if (!name || !address || !LookupSymbolAddress(name, &found)) return QelNoSymbol;
  *address = found;
  return QelOk;
}

// The nearest symbol at or below the address: its name and the offset.
bool NearestSymbol(u32 address, char* name, u32 size, u32* offset) {
  // The position is one-based with 0 for no symbol, hence the minus one for the index.
  const u32 position = FindSymbolByAddress(address);
  if (position == 0) return false;
  const GlobalSymbol* symbol = SymbolByAddressIndex(position - 1);
  NameText(symbol->name, name, size);
  *offset = address - symbol->address;
  return true;
}

int SymbolName(uint32_t address, char* name, uint32_t size, uint32_t* offset) {
  // The name is fetched into a local buffer first and then cut to whatever size the caller offers.
  char text[1024];
  u32 off = 0;
  if (!NearestSymbol(address, text, sizeof text, &off)) return QelNoSymbol;
  CopyBounded(name, size, text);
  if (offset) *offset = off;
  return QelOk;
}

int IsExecuting(uint16_t* out) {
  if (out) *out = Executing() ? 1 : 0;
  return QelOk;
}

int ShowSourceOf(uint32_t address) {
  u32 line = 0;
  // Takes the nearest line, whereas LineOf uses the stricter AddressToLine. There is no
  // Executing() test, so this request is accepted during a run.
  const char* file = AddressToNearestLine(address, &line);
  if (!file) return QelNoSourceLine;
  return Post(RequestShowSource, line, file);
}

int ShowDisassemblyAt(uint32_t address) { return Executing() ? QelTargetExecuting : Post(RequestShowDisassembly, address); }
int ShowMemoryAt(uint32_t address) { return Executing() ? QelTargetExecuting : Post(RequestShowMemory, address); }

int LineOf(uint32_t address, char* file, uint32_t fileSize, char* function, uint32_t functionSize, uint16_t* line) {
  u32 number = 0;
  const char* name = AddressToLine(address, &number);
  if (!name) return QelNoSymbol;
  CopyBounded(file, fileSize, name);
  char symbol[1024];
  u32 offset = 0;
  // A missing symbol is no error here: file and line are still returned, with an empty function
  // name.
  if (!NearestSymbol(address, symbol, sizeof symbol, &offset)) symbol[0] = 0;
  // The leading underscore is dropped, so "_main" becomes "main"; a symbol without one gives an
  // empty name.
  CopyBounded(function, functionSize, symbol[0] == '_' ? symbol + 1 : "");
  if (line) *line = static_cast<uint16_t>(number);
  return QelOk;
}

int Go() { return Executing() ? QelTargetExecuting : Post(RequestGo, 0); }
int Step() { return Executing() ? QelTargetExecuting : Post(RequestStep, 0); }
// Accepted while the target executes, unlike Go and Step, since that is when it is needed.
int Stop() { return Post(RequestStop, 0); }
int StoreZero(uint16_t* out) {
  if (out) *out = 0;
  return QelOk;
}
int SetBreak(uint32_t address) { return Executing() ? QelTargetExecuting : Post(RequestSetBreak, address); }
int DeleteBreak(uint32_t address) { return Executing() ? QelTargetExecuting : Post(RequestDeleteBreak, address); }

QelCallbackTable MakeTable() {
  QelCallbackTable t{};
  t.size = sizeof t;
  t.count = QelCallbackCount;
  // Filled throughout first, so that a slot beyond the 22 below answers QelNotProvided instead of
  // being a null pointer.
  for (void*& e : t.entries) e = reinterpret_cast<void*>(&NotProvided);
  // The position is the slot number the plug-in calls by, so entries must not be reordered or
  // removed, and the 22 must match the loop below.
  void* const used[22] = {
      reinterpret_cast<void*>(&Nothing),       reinterpret_cast<void*>(&Nothing),
      reinterpret_cast<void*>(&StoreOne),      reinterpret_cast<void*>(&ReadMemory),
      reinterpret_cast<void*>(&WriteMemory),   reinterpret_cast<void*>(&GetRegister),
      reinterpret_cast<void*>(&SetRegister),   reinterpret_cast<void*>(&SymbolAddress),
      reinterpret_cast<void*>(&SymbolName),    reinterpret_cast<void*>(&IsExecuting),
      reinterpret_cast<void*>(&ShowSourceOf),  reinterpret_cast<void*>(&ShowDisassemblyAt),
      reinterpret_cast<void*>(&ShowMemoryAt),  reinterpret_cast<void*>(&LineOf),
      reinterpret_cast<void*>(&Go),            reinterpret_cast<void*>(&Step),
      reinterpret_cast<void*>(&Stop),          reinterpret_cast<void*>(&NotProvided),
      reinterpret_cast<void*>(&StoreZero),     reinterpret_cast<void*>(&SetBreak),
      reinterpret_cast<void*>(&DeleteBreak),   reinterpret_cast<void*>(&Nothing),
  };
  for (int i = 0; i < 22; ++i) t.entries[i] = used[i];
  return t;
}
// Lives as long as the program, since the plug-in receives its address in QelInit and may keep it.
const QelCallbackTable Table = MakeTable();

void Notice(u32 code) {
  // Set only around the stop notice, so that call-backs made from inside it pass Executing().
  InStopNotice = code == QelNoticeStopped;
  NotifyTaskDebugger(code);
  InStopNotice = false;
}

void ResetEntries() {
  ExitEntry = nullptr;
  NoticeEntry = nullptr;
  // Cleared only when it is still this file's handler, so that another one stays installed.
  if (PluginStateNotice == Notice) PluginStateNotice = nullptr;
}

// The environment's directory comes first, then the program's own directory, and last the bare
// name, which dlopen looks up in its search path.
std::string DefaultPath() {
  if (const char* dir = std::getenv("KESTRAM_PLUGIN_PATH")) return std::string(dir) + "/libqeldbg.so";
  char self[1024];
  // readlink adds no terminator, so one byte is kept back for the zero stored below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "libqeldbg.so";
  self[n] = 0;
  std::string path = self;
  // The + 1 keeps the slash: "/opt/x/dbg" gives "/opt/x/libqeldbg.so".
  return path.substr(0, path.rfind('/') + 1) + "libqeldbg.so";
}
}  // namespace

int LoadTaskDebugger(const char* path, void* instance, u32 argument) {
  // A second load counts as success and keeps the first plug-in, whatever path is given.
  if (Library) return 0;
  const std::string name = path ? path : DefaultPath();
  // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL keeps the
  // plug-in's names out of other libraries' lookups.
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return -1;
  auto init = reinterpret_cast<QelInitEntry>(dlsym(library, "QelInit"));
  auto exit = reinterpret_cast<QelExitEntry>(dlsym(library, "QelExit"));
  auto level = dlsym(library, "QelGetImpLvl");  // must exist; never called
  auto notice = reinterpret_cast<QelNtcStsChgEntry>(dlsym(library, "QelNtcStsChg"));
  // QelInit runs only once all four entries are found, and a non-zero result refuses the load.
  // NoticeEntry is still null at that point, so no notice reaches a plug-in during its own start.
  if (!init || !exit || !level || !notice || init(instance, argument, &Table) != 0) {
    dlclose(library);
    ResetEntries();
    return -1;
  }
  Library = library;
  ExitEntry = exit;
  NoticeEntry = notice;
  PluginStateNotice = Notice;
  return 0;
}

void UnloadTaskDebugger() {
  if (!Library) return;
  // Must come before dlclose, after which the plug-in's code can no longer be called.
  if (ExitEntry) ExitEntry();
  dlclose(Library);
  Library = nullptr;
  ResetEntries();
  // Drops a request the plug-in left behind and frees the slot for the next one.
  PluginRequest.code = 0;
}

bool TaskDebuggerLoaded() { return Library != nullptr; }

// Answers -1 when no plug-in is loaded.
int NotifyTaskDebugger(u32 code) { return NoticeEntry ? NoticeEntry(static_cast<uint16_t>(code)) : -1; }

bool (*PluginRequestWake)() = nullptr;

// Returns 1 while the request is still waiting or being carried out, 0 once the slot is free.
int PostPluginRequest() {
  // A call-back made while the core runs (from a notice) leaves the request
  // for the core's next key wait: the core is never resumed from inside.
  if (InsideInterpreter || ServiceActive || !PluginRequestWake) return PluginRequest.code != 0 ? 1 : 0;
  // Each wake gives the core a chance to take the request; the loop ends when the slot is free, a
  // wake is refused or the tries run out.
  for (int i = 0; i < kPostTries && PluginRequest.code != 0; ++i)
    if (!PluginRequestWake()) break;  // the front end cannot resume the core now
  return PluginRequest.code != 0 ? 1 : 0;
}

void RunPluginRequest() {
  const u32 code = PluginRequest.code;
  // Busy means that this was entered again from within a request, which must not start a second
  // one.
  if (code == 0 || code == RequestBusy) return;
  PluginRequest.code = RequestBusy;
  const u32 argument = PluginRequest.argument;
  switch (code) {
    case RequestShowSource: {
      char file[sizeof PluginRequest.file];
      StrCopyBounded(file, sizeof file, PluginRequest.file);
      ShowPluginSource(file, argument);
      break;
    }
    case RequestShowDisassembly: ShowPluginDisassembly(argument); break;
    case RequestShowMemory: ActivateWindow(kWindowKindMemory, argument); break;
    case RequestGo: RunKeyCommand(KeyRunGo); break;
    case RequestStep:
      // A step asked for in the source view goes on in the disassembly.
      if (CodeViewMode == 2) SetCodeViewMode(1);
      StepLoop(1, 0, 1);
      break;
    // Only sets the latch; the target is not stopped from here.
    case RequestStop: EscLatch = 1; break;
    case RequestSetBreak:
    case RequestDeleteBreak:
      if (code == RequestSetBreak)
        SetBreakPoint(argument, 1, false);
      else
        DeleteBreakPoint(argument);
      // Both break requests end alike: the front end updates its list and the code area its marks.
      RaiseGuiRequest(RequestRefreshBreak);
      RedrawCodeArea();
      break;
    case RequestRefreshWindows: RaiseGuiRequest(RequestRefreshAll); break;
    case RequestRedrawAll:
      RedrawCodeArea();
      RaiseGuiRequest(RequestRefreshAll);
      break;
    default: break;
  }
  // Freed only after the work is done, which is what PostPluginRequest waits for and what lets
  // Post accept the next request.
  PluginRequest.code = 0;
}
