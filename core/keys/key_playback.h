// Key playback ("-KEY"): a text file of lines typed as keys, with timing
// lines "*TM_MAX n" (ticks before each line), "*TM_KEY n" (ticks between
// characters) and "*CODE m k c" (one raw key event). Ticks are the front
// end's 55 ms heartbeats, read from the host clock.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 PlaybackLineSize = 130;

struct KeyPlaybackStateRecord {
  i32 ticks;          // counts up to TM_MAX; characters take TM_KEY off it
  u16 tmMax, tmKey;   // 0 at load
  u8 lastTickByte;
  const char* linePos;  // next character of the pending line, null none
  char line[PlaybackLineSize];
};
extern KeyPlaybackStateRecord KeyPlaybackState;

bool KeyPlaybackOpen();
// Opens the playback file (found case-insensitively); false on failure.
bool OpenKeyPlaybackFile(const char* name);
void CloseKeyPlaybackFile();
// 1 when a key event is in KeyEvent; 0 none (it may have yielded once).
int KeyPlayback();
// The tick byte: advances once per 55 ms of the host clock.
u8 PlaybackTickByte();
// One poll during playback: lets ticks pass; 0 or, every 15th call, CR.
u8 PollKeyPlayback();
