// The line editor's input history: a 1400-byte ring of NUL-terminated lines
// with a write position, an oldest position, a browse position and a flag
// that the ring holds anything.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 InputHistorySize = 1400;
// A history line fits the editor's line (255 characters).
constexpr u32 HistoryLineMax = 255;

struct InputHistoryRingRecord {
  u8 ring[InputHistorySize];
  u16 write;    // where the next line goes
  u16 oldest;   // start of the oldest line
  u16 browse;   // start of the line a recall stands on (write: none)
  u16 nonEmpty;
};
extern InputHistoryRingRecord InputHistoryRing;

void ResetInputHistory();
// Adds a completed line unless it is empty or equal to the newest line.
void AddHistoryLine(const char* text);
// Direction: 1 older, 0 newer; with 0x80 added the global symbol names are
// searched instead (the pattern is a wildcard pattern). 1 with the line in
// destination (size bytes), 0 when none.
int RecallHistory(const char* prefix, char* destination, u32 size, int direction);
// Starts a recall: the browse position goes back to the write position.
void StartHistoryRecall();
// Starts a recall of newer lines from before the oldest line.
void StartHistoryRecallAtOldest();
// The lines oldest first: count, and line i copied into destination.
u32 HistoryLineCount();
bool HistoryLine(u32 index, char* destination, u32 size);
// The newest line (empty when there is none).
void NewestHistoryLine(char* destination, u32 size);
// Checks a ring loaded from outside: positions inside the ring, every line
// NUL-terminated and at most HistoryLineMax bytes, the newest line ending
// right before the write position. False when it is damaged.
bool CheckInputHistoryRing(const InputHistoryRingRecord& ring);
