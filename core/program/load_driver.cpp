// The program loader's front half: the load commands' body (file name,
// question, path rules) and the load driver that resets the store, runs
// the reader and finishes the load.
#include "core/program/load_driver.h"

#include <cstring>

#include "core/runtime/code_view_state.h"
#include "core/codeview/listing_commands.h"
#include "core/codeview/source_view.h"
#include "core/codeview/pc_location.h"
#include "core/runtime/file_name_operand.h"
#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/host/file_stamp.h"
#include "core/host/host_files.h"
#include "core/host/work_directory.h"
#include "core/runtime/input_calls.h"
#include "core/run/break_commands.h"
#include "core/run/break_table.h"
#include "core/target/plugin_notices.h"
#include "core/run/run_control.h"
#include "core/syscall/system_call_service.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/console/progress_display.h"
#include "core/runtime/progress_state.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"
#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/target_run_state.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/load_budget.h"
#include "debuginfo/loaders/loader_files.h"
#include "debuginfo/loaders/program_file_kind.h"
#include "resources/string_table.h"
#include "debuginfo/source/source_path.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "core/watch/local_window_lines.h"
#include "core/watch/watch_list.h"

char LoadNoticeText[LoadNoticeSize] = {};
bool LoadReplacedProgram = false;
bool LoadKeptProgram = false;

namespace {
// Texts beside message 44 that say what the file is (string resources).
constexpr int kTextNotAProgram = 2010;  // "(ELFでもCOFFでもないファイルです)"
constexpr int kTextCutShort = 2011;     // "(ファイルが途中で切れています)"
// Texts beside message 12 that say why a file that is there cannot be read.
constexpr int kTextFolder = 2120;      // "(フォルダです)"
constexpr int kTextUnreadable = 2121;  // "(読み取りが許可されていません)"
constexpr int kTextNotPlain = 2122;    // "(通常のファイルではありません)"
constexpr int kMsgCannotOpenFile = 12;  // "指定ファイルがオープンできません"
// Behind the message of a load that failed while it read the file: what is
// gone and how to get it back.
constexpr int kTextSymbolsGone = 2123;

// A load with symbols failed after it had emptied the store: the file's
// name stays for the next reload, which reads its symbols again (as L does)
// rather than the code alone.
bool SymbolsLostByFailedLoad = false;

// The message of the last load's result, shown once the progress line has
// its end word (so that the word does not overwrite the message); 0 none.
int LoadMessage = 0;
// A text beside it (a string resource), 0 none.
int LoadMessageDetail = 0;
// With message 45: the "-B" number that would have held the program (0
// unknown).
u32 NeededAreaOption = 0;

constexpr u32 kPathSize = OptionFileNameSize + 16;

// The extension of the name's file part (behind its last '.'), or null.
const char* Extension(const char* name) {
  const char* part = name;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') part = p + 1;
  const char* dot = nullptr;
  for (const char* p = part; *p; ++p)
    if (*p == '.') dot = p;
  return dot ? dot + 1 : nullptr;
}

bool StartsNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (UpperAscii(*text) != *prefix) return false;
  return true;
}

bool FileOpens(const char* path) {
  const i32 h = OpenExistingFile(path, FileRead);
  if (h < 0) return false;
  CloseFile(h);
  return true;
}

// The path a load reads: ".elf" tried first for the "-XCW" kind, ".out"
// for a name without extension; relative names in the work directory.
void BuildLoadPath(char* path, u32 size) {
  StrCopyBounded(path, size, LoadFileName);
  const char* ext = Extension(path);
  if (ObjectKind == 5 && !(ext && StartsNoCase(ext, "ELF"))) {
    const u32 length = StrLength(path);
    char tried[kPathSize];
    StrCopyBounded(tried, sizeof tried, path);
    StrAppendBounded(tried, sizeof tried, ".elf");
    MakeWorkPath(tried, sizeof tried);
    if (FileOpens(tried)) StrAppendBounded(path, size, ".elf");
    else path[length] = 0;
  }
  if (Extension(path) == nullptr) StrAppendBounded(path, size, ".out");
  MakeWorkPath(path, size);
}

// The directory part of the path with its separator.
void DirectoryOf(const char* path, char* out, u32 size) {
  u32 end = 0;
  for (u32 i = 0; path[i]; ++i)
    if (path[i] == '/' || path[i] == '\\' || path[i] == ':') end = i + 1;
  if (end >= size) end = size - 1;
  for (u32 i = 0; i < end; ++i) out[i] = path[i];
  out[end] = 0;
}

// Asks before loading the previous program again; true for Y.
bool ConfirmReload() {
  ConPutString(" ");
  ConPutChar(0xFF);
  ConPutString(LoadFileName);
  ConPutChar(0xFE);
  ConPutString("\nSure ? (Y/N) ");
  u8 c = 0;
  while ((c = CommandInput.getKey()) == 0) {
  }
  ConPutChar(c);
  return c == 'Y' || c == 'y';
}

// What makes room for a refused range: a "MAP" line, a "MAP" line and
// "ALLOC", or "ALLOC" alone.
constexpr int kResRangeNeedsMapLine = 2050;
constexpr int kResRangeNeedsMapAndAlloc = 2051;
constexpr int kResRangeNeedsAlloc = 2052;

// Whether the emulator's memory (every kind but a guard) holds every
// address of [start, end]; true when its list cannot be had, so that
// nothing is said of it.
bool HeldByEmulatorMemory(u32 start, u32 end) {
  ZynMapEntry entries[20];
  u32 count = 0;
  if (EmuMapList(entries, 20, &count) != 0) return true;
  for (u32 at = start;;) {
    const ZynMapEntry* holder = nullptr;
    for (u32 i = 0; i < count; ++i)
      if (entries[i].kind != 0 && entries[i].size != 0 && at >= entries[i].start &&
          at - entries[i].start < entries[i].size)
        holder = &entries[i];
    if (!holder) return false;
    const u32 last = holder->start + (holder->size - 1);
    if (last >= end || last < at) return true;
    at = last + 1;
  }
}

// The map error of a section that target memory refused: its name and
// range, then what makes room for that range: a "MAP" line of the
// configuration file where the memory map leaves it out, "ALLOC" where the
// emulator has no memory there.
void DescribeRefusedRange(char* text, u32 size) {
  const u32 start = ElfRefusedAddress;
  const u32 count = ElfRefusedSize ? ElfRefusedSize : 1;
  const u32 end = start + (count - 1) < start ? 0xFFFFFFFFu : start + (count - 1);
  FormatText(text, size, "\n %s %s %08lX-%08lX", MessageString(kMsgMapError),
             ElfRefusedSection[0] ? ElfRefusedSection : "PT_LOAD", static_cast<unsigned long>(start),
             static_cast<unsigned long>(end));
  const bool mapped = IsMappedRange(start, end - start + 1) || (start == 0 && end == 0xFFFFFFFFu);
  MemoryFault = 0;
  const bool allocated = HeldByEmulatorMemory(start, end);
  const int hint = !mapped ? (allocated ? kResRangeNeedsMapLine : kResRangeNeedsMapAndAlloc)
                           : (allocated ? 0 : kResRangeNeedsAlloc);
  if (hint == 0) return;
  char more[MessageTextSize];
  FormatText(more, sizeof more, ResString(hint), static_cast<unsigned long>(start), static_cast<unsigned long>(end),
             static_cast<unsigned long>(start), static_cast<unsigned long>(end));
  StrAppendBounded(text, size, more);
}

// The load's message; message 45 names the "-B" that would have been
// enough, a section that target memory refused is named with its address,
// a file that is no program says what it is.
void ReportLoadMessage() {
  char text[MessageTextSize];
  if (LoadMessageDetail != 0) {
    FormatText(text, sizeof text, "%s%s", MessageString(LoadMessage), ResString(LoadMessageDetail));
    if (!InsideInterpreter) {
      // the front end's load box shows the status text
      StrCopyBounded(MessageText, MessageTextSize, text);
      SetCoreStatus(0x4000, StatusRaw);
      ErrorWord = 1;
      return;
    }
  } else if (LoadMessage == LoadTargetRefused + 42) {
    DescribeRefusedRange(text, sizeof text);
    if (!InsideInterpreter) {
      // the front end's load box shows the status text: the range and the
      // way to make room for it, not the bare map error
      StrCopyBounded(MessageText, MessageTextSize, text);
      SetCoreStatus(0x4000, StatusRaw);
      ErrorWord = 1;
      return;
    }
  } else if (LoadMessage == LoadStoreFull + 42 && NeededAreaOption != 0) {
    FormatText(text, sizeof text, "%s -B%lu", MessageString(LoadMessage), static_cast<unsigned long>(NeededAreaOption));
  } else {
    ReportError(LoadMessage);
    return;
  }
  if (InsideInterpreter && !KeyCommandFlag) {
    ConPutString(text);
    ErrorWord = 1;
  } else if (InsideInterpreter) {
    ShowCoreMessage(0, text);
    ErrorWord = 1;
  } else {
    ReportError(LoadMessage == LoadTargetRefused + 42 ? kMsgMapError : LoadMessage);
  }
}

// Units of a DWARF version the reader does not read were stepped over (the
// load is complete without them), once in the command area: when they are
// all libgcc's, what they were; when the program's own are among them, how
// many of those have no source-level information until the program is
// built with a DWARF version that is read.
void ReportUnreadUnits() {
  char text[MessageTextSize];
  const u32 own = DwarfSkippedUnits - DwarfSkippedLibraryUnits;
  if (own == 0)
    FormatText(text, sizeof text, MessageString(kMsgUnreadLibraryUnits), static_cast<unsigned long>(DwarfSkippedUnits));
  else
    FormatText(text, sizeof text, MessageString(kMsgUnreadUnits), static_cast<unsigned long>(DwarfSkippedUnits),
               static_cast<unsigned long>(own));
  if (InsideInterpreter)
    ConPutString(text);
  else
    StrCopyBounded(LoadNoticeText, sizeof LoadNoticeText, text[0] == '\n' ? text + 1 : text);
}

// The program file whose debug information the store holds, as it was
// when that was read: known after a load with symbols that replaced the
// store (L, LS), not after LA (the store then holds more than one file's)
// nor after a failed load.
FileStamp DebugInfoFile{};
bool DebugInfoFileKnown = false;

// Whether the file at path is the one whose debug information the store
// holds, changed (rebuilt) since that was read.
bool RebuiltSinceRead(const char* path) {
  FileStamp now;
  return DebugInfoFileKnown && ReadFileStamp(path, &now) && SameFile(now, DebugInfoFile) &&
         !SameVersion(now, DebugInfoFile);
}

// A relative name with folders named the program from the work directory
// that the load left for the program's own folder: from now on the file's
// own name finds it there (the reload, L without a name).
void NameProgramInItsFolder() {
  if (ProgramFileDirectory[0] == 0 || WorkDirectory[0] == 0) return;  // the work directory did not move
  const char* name = LoadFileName;
  if (name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':')) return;  // found from anywhere
  const char* part = PathFileName(name);
  if (part != name) std::memmove(LoadFileName, part, StrLength(part) + 1);
}

// After a load with symbols, whatever its result: the break points go
// (the saved list keeps them) and the system-call entry break with them.
void ClearRunState() {
  ClearBreakTable();
  SetSystemCallEntry(0);  // as "SYSC OFF"
  ExecutionMode = 0;
  SetCoreStatus(0, StatusRaw);
}
}  // namespace

u8 LoadSuffixFlags() {
  const char c = ParsePointer > CommandLine ? UpperAscii(ParsePointer[-1]) : 0;
  switch (c) {
    case 'A': return LoadAddSymbols;
    case 'P': return LoadProgramOnly;
    case 'S': return LoadSymbolsOnly;
    default: return 0;
  }
}

namespace {
// A file that cannot be opened, is no program or is cut short is refused
// before anything of the loaded program is touched: its message (and the
// text beside it), or 0 when the file goes to the reader.
int RefusedProgramFile(const char* path) {
  switch (ExamineProgramFile(path)) {
    case ProgramFileMissing: return LoadCannotOpen + 42;
    case ProgramFileFolder: LoadMessageDetail = kTextFolder; return kMsgCannotOpenFile;
    case ProgramFileUnreadable: LoadMessageDetail = kTextUnreadable; return kMsgCannotOpenFile;
    case ProgramFileNotPlain: LoadMessageDetail = kTextNotPlain; return kMsgCannotOpenFile;
    case ProgramFileForeign: LoadMessageDetail = kTextNotAProgram; return LoadBadFormat + 42;
    case ProgramFileCutShort: LoadMessageDetail = kTextCutShort; return LoadBadFormat + 42;
    default: return 0;
  }
}
}  // namespace

void LoadProgram(const char* path, int) {
  LoadResult = 0;
  LoadMessage = 0;
  LoadMessageDetail = 0;
  DwarfSkippedUnits = 0;
  DwarfSkippedLibraryUnits = 0;
  LoadKeptProgram = false;
  if ((LoadMessage = RefusedProgramFile(path)) != 0) {
    LoadResult = 1;
    LoadKeptProgram = true;
    return;
  }
  LoadReplacedProgram = SymbolCount != 0 || ModuleCount != 0;
  int result;
  const bool reload = LoadFlags & LoadProgramOnly;
  if (reload && PluginStateNotice) PluginStateNotice(0x50);
  // A reload of a program rebuilt since its debug information was read
  // reads that again, as L does: the old symbols and lines would name
  // another program's addresses.
  if (reload && (RebuiltSinceRead(path) || SymbolsLostByFailedLoad)) LoadFlags = 0;
  FileStamp stamp{};
  const bool stamped = !(LoadFlags & LoadProgramOnly) && ReadFileStamp(path, &stamp);  // before it is read
  if (LoadFlags & LoadProgramOnly) {
    result = ObjectKind == 3 ? LoadElfFile(path, 0) : LoadCoffFile(path, 0);
  } else {
    SaveBreakPoints(1);
    ErrorWord = 0;
    if (!(LoadFlags & LoadAddSymbols)) ReloadDebugInfoStore();
    ForgetSourceFileFacts();  // the program may have been rebuilt from edited sources
    result = ObjectKind == 3 ? LoadElfFile(path, 1) : LoadCoffFile(path, 1);
    CodeRangeSize -= CodeRangeBase;
  }
  const bool cancelled = ProgressCancelled != 0;
  NeededAreaOption = 0;
  if (result != 0 && !cancelled) {
    if (result == LoadStoreFull) {
      if (!(LoadFlags & LoadProgramOnly)) NeededAreaOption = MeasureNeededAreaOption(path);
      DebugInfoOverflow = 1;
    }
    LoadMessage = result + 42;
  }
  if (result != 0 || cancelled) LoadResult = 1;
  if (!(LoadFlags & LoadProgramOnly)) {
    SymbolsLostByFailedLoad = LoadResult != 0;
    DebugInfoFileKnown = !LoadResult && stamped && !(LoadFlags & LoadAddSymbols);
    if (DebugInfoFileKnown) DebugInfoFile = stamp;
    ClearRunState();
    if (!LoadResult) {
      // The watch expressions named the old program's types and names.
      DeleteAllWatches();
      ResetLocalLineCache();
      HasSourceModules = ModulePageCount != 0;
    }
  }
  if (LoadResult) return;
  // Only the line programs failed: reported, the program stays.
  if (ElfDebugError) LoadMessage = ElfDebugError + 42;
  DirectoryOf(path, ProgramFileDirectory, sizeof ProgramFileDirectory);
  if (ProgramFileDirectory[0]) SetWorkDirectory(ProgramFileDirectory);
  SortSymbols();
  MainSymbolIndex = FindSymbol("main", 0);
  if (MainSymbolIndex == 0) MainSymbolIndex = FindSymbol("_main", 0);
  // With source lines the code area shows the PC's source line, else the
  // program's first file or, in place of another program, the code at the
  // PC; otherwise the PC.
  CodeViewAddress = ProgramCounter;
  if (SourceStepMode == 2 && ModuleCount != 0) {
    if (InsideInterpreter) ShowLoadedSource(LoadReplacedProgram);
  } else {
    SourceStepMode = 0;
    if (InsideInterpreter) ShowPcLocation();
  }
  RaiseGuiRequest(RequestRefreshAll);
}

void LoadCommandCore() {
  LoadResult = 1;  // until a load succeeds
  LoadNoticeText[0] = 0;
  if (TargetRunState & 1) {
    ReportError(kMsgTargetRunning);
    return;
  }
  LoadFlags = LoadSuffixFlags();
  const char* name = SkipBlanks();
  // the loaded program's name, which the reload takes, kept when the file
  // named is refused (a name that the start-up options gave was never
  // loaded: it goes as after any failed load)
  char keptName[sizeof LoadFileName];
  StrCopyBounded(keptName, sizeof keptName, LoadFileGiven ? "" : LoadFileName);
  if (*name == 0) {
    if (LoadFileName[0] == 0) {
      ReportError(35);
      return;
    }
    if (!LoadFileGiven && !ConfirmReload()) return;
    LoadFileGiven = 0;
  } else {
    char given[sizeof LoadFileName];
    if (ParseFileName(name, given, sizeof given, FileNameToEnd) == nullptr || given[0] == 0) {
      ReportError(kMsgBadFormat);  // text behind a quoted name, or an empty one
      return;
    }
    StrCopyBounded(LoadFileName, sizeof LoadFileName, given);
    LoadFileGiven = 0;
  }
  const bool dialog = ProgressState == 1;
  if (!dialog) {
    ConPutChar('\n');
    YieldToGui();
    LoadCommandActive = 1;
  }
  char path[kPathSize];
  BuildLoadPath(path, sizeof path);
  OpenProgressDialog(path);
  if (!dialog) {
    ConPutString("Load ");
    ConPutString(path);
    ConPutChar('\n');
  }
  LoadProgram(path, 0);
  if (!LoadResult) ShowProgress(100);
  ErrorWord = static_cast<i16>(LoadResult);
  if (LoadKeptProgram) {
    // nothing was read: the loaded program, its reload and the view stay
    StrCopyBounded(LoadFileName, sizeof LoadFileName, keptName);
  } else if (LoadResult) {
    AssembleAddress = CodeViewAddress = ProgramCounter;
    const i16 overflow = DebugInfoOverflow;
    ReloadDebugInfoStore();
    DebugInfoOverflow = overflow;  // the emptied store still tells why
    // The store held another program's symbols, lines and break points:
    // they are gone, and the message says so and how to get them back. The
    // file's name stays, so that a reload after the next build reads it.
    // (The map error and the store's -B hint have texts of their own.)
    if (LoadReplacedProgram && LoadMessage != 0 && LoadMessageDetail == 0 && !ProgressCancelled &&
        LoadMessage != LoadTargetRefused + 42 && LoadMessage != LoadStoreFull + 42)
      LoadMessageDetail = kTextSymbolsGone;
    if (!SymbolsLostByFailedLoad) LoadFileName[0] = 0;
    SourceStepMode = 0;
    if (InsideInterpreter) ShowPcLocation();
  } else {
    NameProgramInItsFolder();
  }
  FinishLoad(static_cast<int>(LoadResult));
  LoadCommandActive = 0;
  if (LoadMessage) {
    const i16 saved = ErrorWord;
    ReportLoadMessage();
    ErrorWord = saved;
    LoadMessage = 0;
  }
  if (!LoadResult && DwarfSkippedUnits != 0) ReportUnreadUnits();
}

// The synchronous bridge's program load (mode 2).
void RunLoadCommandBody() { LoadCommandCore(); }

void FinishLoad(int error) {
  if (!error && !ProgressCancelled) {
    // The system-call entry break follows the program's service routine.
    u32 entry = 0;
    if (LookupSymbolAddress("kelvo_syscall", &entry) && entry != SystemCallEntry) {
      SetSystemCallEntry(entry);  // a break point of the user's at the old entry stays
      SetCoreStatus(14, StatusStringText);
    }
    ErrorWord = 0;
  }
  CloseProgressDisplay(error);
}
