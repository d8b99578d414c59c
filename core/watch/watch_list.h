// The console watch list: at most 16 entries, each a C expression or a
// memory range shown like one line of the memory dump.
#pragma once
#include "core/runtime/core_types.h"

constexpr u16 WatchExpressionFormat = 0xFFFF;
constexpr int WatchTableSize = 16;

// An expression watch: format 0xFFFF, second word 0xFFFFFFFF, the type the
// expression had when it was added and its text's name handle (low and
// high halves). A memory watch: the dump's start address, radix (16, 10
// or 8), item count, size letter and format-table entry.
struct WatchEntry {
  u32 address;
  u32 second;
  u16 format;
  u32 sizeOrType;
  u16 nameLow;
  u32 nameHigh;
};

extern WatchEntry WatchTable[WatchTableSize];
extern i16 WatchCount;

inline bool IsExpressionWatch(const WatchEntry& e) { return e.format == WatchExpressionFormat; }

// Sources of AddWatch.
enum WatchSource : int {
  WatchFromCommand = 0,  // the "W" operand at ParsePointer
  WatchFromCursor = 1,   // the expression under the code-view cursor
  WatchFromText = 2,     // the given text
};
// 0 added, 1 refused (only the command reports why).
int AddWatch(int source, const char* text);
// The code view's add-watch key: a refusal shows "ｳｫｯﾁ登録できません".
void AddWatchAtCursor();
// The expression text of an expression watch (empty for a memory watch).
void WatchExpressionText(const WatchEntry& e, char* out, u32 size);
// Removes the entries whose 0-based numbers are listed (their Watch-window
// lines with them); count 0 removes every entry.
void DeleteWatchEntries(const u16* numbers, int count);
// Every entry, with the Watch window's lines (a program load, "INIT").
void DeleteAllWatches();

// One watch line into out: " n| " and the value, a dump line, "----------"
// while the target runs, or the stored type, the text and "= ????" when
// the expression does not evaluate here. 1 shown with its value, else 0.
int PrintWatchLine(char* out, u32 size, int n);
