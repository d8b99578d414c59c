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
// Hears of a run of printable ASCII and tabs the ring keeps in one piece instead of
// byte by byte; null: the runs go to OutputHistoryTap.
extern void (*OutputHistoryRunTap)(const u8* text, u32 n);

// The command window's scroll thumb as last sent (per mille); a new
// history starts with the thumb at the top.
extern u32 CommandThumbSent;

void ResetOutputHistory();
// Bytes held in the ring.
u32 OutputHistoryLength();
// The command-area writer: the screen, then the ring.
void AppendOutputHistory(u8 c);
// AppendOutputHistory for the leading bytes of a run of printable ASCII and
// tabs that the screen takes in one piece (see ScreenPutPlainRun); returns how
// many were taken, 0 when the next byte needs AppendOutputHistory.
u32 AppendOutputHistoryRun(const u8* text, u32 n);

enum ScrollKind { ScrollLineUp, ScrollLineDown, ScrollPageUp, ScrollPageDown, ScrollTop, ScrollBottom };
// Scrolls the command area's view of the history; true when the rows moved.
bool ScrollCommandArea(ScrollKind kind);
// Lines in the history (the line being written counts as one).
u32 CommandHistoryLines();
// The index (from 0) of the history line on the command area's bottom row.
u32 CommandViewBottomLine();
// Shows history line index (from 0, at most the last line) on the bottom
// row and redraws the area from the history.
void ShowCommandHistoryLine(u32 index);
// The text of history line index (from 0) into buffer, cut to size - 1
// bytes without splitting a double-byte character; 0xFFFF past the last
// line, else the length.
u32 CommandHistoryLineText(u32 index, char* buffer, u32 size);
