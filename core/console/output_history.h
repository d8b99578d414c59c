// The output history: a 16 KB ring of raw command-area output from which
// the command area is scrolled back.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 OutputHistorySize = 16384;

struct OutputHistoryRecord {
  u8 ring[OutputHistorySize];
  u32 oldest;      // index of the oldest byte
  u32 write;       // index of the next byte to write
  u32 lineCount;   // newlines in the ring
  u32 viewEnd;     // end of the line shown on the bottom row, counted from oldest
  bool notAtBottom;
};
extern OutputHistoryRecord OutputHistory;

// Set to 0x8000 by the front end before a one-line scroll; the core sets bit 0
// when the rows really moved.
extern u16 ScrollFeedback;

// Hears of every byte the ring keeps (c) and of every byte it takes back
// (-1), so that a batch driver can keep the whole session's output; null:
// nobody listens.
extern void (*OutputHistoryTap)(int c);

void ResetOutputHistory();
// Bytes held in the ring.
u32 OutputHistoryLength();
// The command-area writer: the screen, then the ring.
void AppendOutputHistory(u8 c);

enum ScrollKind { ScrollLineUp, ScrollLineDown, ScrollPageUp, ScrollPageDown, ScrollTop, ScrollBottom };
// Scrolls the command area's view of the history; true when the rows moved.
bool ScrollCommandArea(ScrollKind kind);
