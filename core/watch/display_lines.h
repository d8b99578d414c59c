// The line blocks of the Watch and Local windows: each line's text and its
// record (nesting level, expansion flags, the line's own C expression),
// and the line suppliers the windows call.
#pragma once
#include "core/runtime/core_types.h"

constexpr int DisplayLineMax = 160;    // lines per block
constexpr int DisplayLineLimit = 159;  // lines that are built
constexpr int DisplayLineWidth = 200;
constexpr int LineExpressionSize = 256;
// Expansion stops at this depth and at expressions of this length.
constexpr int ExpandDepthLimit = 15;
constexpr int ExpandExpressionLimit = 64;

// Flag bits of a line record.
enum : u8 {
  LineExpanded = 0x01,
  LineToggleRequested = 0x02,
  LineStale = 0x04,
  LineExpandable = 0x80,
};

struct LineRecord {
  u8 level;  // locals: own line 0, children 1, ...; watches: own line 1, children 2, ...
  u8 flags;
  char expression[LineExpressionSize];
};

struct LineBlock {
  char text[DisplayLineMax][DisplayLineWidth];
  LineRecord records[DisplayLineMax];
};

// The Local and Watch windows' blocks.
struct DisplayLineBlocksRecord {
  LineBlock local;
  LineBlock watch;
};
extern DisplayLineBlocksRecord DisplayLineBlocks;
extern i16 LocalLineCount;
extern i16 WatchLineCount;

// With bit 15 of n the expression of line n & 0x7FFF; else the text of
// line n (empty past the count). out holds size bytes.
void GetWatchLine(char* out, u32 size, u32 n);
void GetLocalLine(char* out, u32 size, u32 n);
// flag 0: the line's flags byte. flag 1: asks to expand or collapse line
// n at the next refresh; 0 refused (not expandable, or stale and
// collapsed), 1 asked.
int SetWatchLineExpanded(int flag, u32 n);
int SetLocalLineExpanded(int flag, u32 n);

// Removes count lines from first on: the lines below move up, the freed
// records are cleared; returns the new line count.
int RemoveLines(LineBlock* block, int lineCount, int first, int count);
// The lines of watch entry n (0-based): its own line and its children;
// false when it has none.
bool FindWatchLines(int entry, int* first, int* count);
// Clears every line of both windows.
void ClearDisplayLines();
