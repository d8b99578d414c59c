// Source modules and their line tables: built by the readers (BeginModule,
// AddLine, EndModule), sorted at the end of a load, looked up by file and
// line and by address.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/string_pool.h"

constexpr u32 LinePagesPerModule = 400;
constexpr u32 LineEntriesPerPage = 256;
constexpr u32 ModulesPerPage = 19;

// A line entry's flags: a statement row (where a break point on its line
// goes and a step by source line stops; GCC marks the rows of code it moved
// away from its line as none), and a row that another file's row at the
// same address, written after it, takes the place of.
constexpr u32 kLineStatement = 0x01;
constexpr u32 kLineSuperseded = 0x02;

struct LineEntry {
  u32 line;
  u32 address;
  i32 sameLineLink;  // 0 unlinked; next index with the same line, -1 end
  u32 flags;         // kLineStatement, kLineSuperseded
};

struct SourceModule {
  u32 lineCount;
  u32 lowAddress;
  u32 highAddress;
  u32 lastAddress;
  u32 lastLine;
  u32 highestLine;
  i16 unsorted;
  u32 size;
  NameHandle name;
  u32 viewFirstLine;
  u16 viewCursorColumn;
  u16 viewCursorRow;
  u16 lineIndexCount;
  PoolHandle lineOffsetIndex;
  u16 viewTextColumn;
  u16 viewHorizontalScroll;
  u16 linePageCount;
  u32 linePages[LinePagesPerModule];  // numbers in the line-page table
};

extern u16 ModuleCount;
extern u16 ModulePageCount;
extern u16 CurrentModule;
extern u16 ModulesPending;
extern char LineFileName[];  // the answering module's name (1 KB)
// Line of the nearest entry at or below the address, NoNearestLine none.
constexpr u32 NoNearestLine = 0xFFFFFFFFu;
extern u32 NearestLowerLine;
extern u16 NearestFollowingModule;
extern u32 NearestFollowingEntry;
// 1-based index of the entry LineToAddress found and of its first copy.
extern u32 SameLineChainFirst;
extern u32 SameLineChainNext;
// The file shown first: the first module's name after a load.
extern char CurrentSourceFile[];
constexpr u32 CurrentSourceFileSize = 260;
// The drive letter put before directory names (GX), 0 none.
extern u8 DefaultDriveLetter;

// The 4 KB line pages of all modules (what linePages numbers).
LineEntry* LinePageAt(u32 number);

// 0, or 1 when full.
int BeginModule(const char* fileName, const char* directory);
// A row of the open module. Rows of one line in a row share one entry (a
// statement row gives it its address where the first was none; a later
// statement row at an address of its own is kept beside the entry for the
// steps, RowStartingAt); rows at one address share one entry, except that
// each statement row at it keeps its own, and a row that is none gives way
// to the statement row there.
int AddLine(u32 line, u32 address, u32 flags = kLineStatement);
// Another file's row at the address follows the rows the module ended with
// there (a module other than the open one): they give way to it.
void SupersedeLinesAt(u32 module, u32 address);
// The DWARF line reader's breaks in a line's run: the open module's next
// row starts an entry of its own (another file's rows came between).
void BreakLineRun();
// The end of a line-table sequence: the rows it gave the address it ends
// at cover no code and are dropped (a sequence the linker left at address
// 0 with no code has none left), the open module's code goes on to the
// address before end (ExtendModuleEnd), and the next sequence's rows
// start entries of their own.
void EndLineSequence(u32 end);
// The open module's code goes on to the address before end (a line
// table's end of sequence): its last line holds the instructions behind
// its last entry. Ends more than 4 KB behind the last entry are ignored.
void ExtendModuleEnd(u32 end);
// The same for a module other than the open one, whose rows another
// file's row at end follows in the same sequence.
void ExtendClosedModule(u32 module, u32 end);
void EndModule();
// Gives every module its line index and sorts its lines; message 45 (an
// abort) when the pool is full. TryFinishModules returns 1 instead.
void FinishModules();
int TryFinishModules();
void SortLineEntries();

SourceModule* ModuleAt(u32 index);
LineEntry* LineEntryAt(u32 index);  // of CurrentModule
u32* LineIndexSlot(u32 n);          // line 20n of CurrentModule

SourceModule* FindModuleByName(const char* name, u32 first);
// The same; name (of size bytes) is replaced by the module's stored name.
SourceModule* FindModuleName(char* name, u32 size, u32 first);
// The file name after a path's last '/', '\\' or ':' (Shift-JIS trail
// bytes are not taken for separators).
const char* FileNamePart(const char* path);
// The address of the line's first statement row, or, where the line has
// none, of the next line's that has one; only a module without statement
// rows at or above the line answers with its first row of any kind. The
// line found (0 when none at or above), 0xFFFF without entries, -1 without
// such a module.
i32 LineToAddress(const char* file, u32 line, u32* address);
// The file name (LineFileName) and line of an exact address; null. Of the
// rows at the address, the last statement row (of a file whose row there
// was not superseded) answers before a row that is none.
const char* AddressToLine(u32 address, u32* line);
// The row that starts at the address, as AddressToLine chooses it: its
// line, its module and whether it is a statement row (one superseded
// counts as none); where no entry's statement row starts there, a
// statement row that joined its line's entry at the address (a loop
// line's condition behind its body) answers. False when no row starts
// there.
struct LineRow {
  u32 line;
  u32 module;
  bool statement;
};
bool RowStartingAt(u32 address, LineRow* row);
const char* AddressToNearestLine(u32 address, u32* line);
// AddressToLine's answer, or the line of a statement row that joined its
// line's entry at the address (a loop line's condition behind its body).
const char* AddressToRowLine(u32 address, u32* line);
// The line a stop shows for the PC (the code area, K's innermost frame):
// where a step over a line stopped on the first address of an inlined
// body, the body's call line in the file around it, until the target runs
// again (ClearPcCallLine) or a load; elsewhere AddressToLine's, or the
// line of a statement row that joined its line's entry there.
void SetPcCallLine(u32 address, const char* file, u32 line);
void ClearPcCallLine();
const char* AddressToPcLine(u32 address, u32* line);
// AddressToLine in the one file of the line at or below fileAddress (a
// function's own file, whatever header code is inlined at the address).
const char* AddressToLineOfFileAt(u32 address, u32 fileAddress, u32* line);
// The lowest address above the address where a line of any module starts;
// 0xFFFFFFFF when none does.
u32 NextLineAddressAbove(u32 address);
// The addresses from low to high (both included) where a line of any module
// starts, ascending, each once.
void CollectLineAddresses(u32 low, u32 high, std::vector<u32>* out);

// Resets the module state (part of ResetDebugInfoStore).
void ResetSourceModules();
