// Key playback ("-KEY").
#include "core/keys/key_playback.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/host/buffered_file_read.h"
#include "core/runtime/coroutine.h"
#include "core/host/host_files.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/keys/key_reader.h"
#include "core/keys/line_editor.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/console/text_screen.h"

KeyPlaybackStateRecord KeyPlaybackState;

namespace {
FileReadBuffer ReadAhead;
constexpr u32 HeartbeatMs = 55;
constexpr int kLineTooLongMessage = 129;

int ReadByte() { return ReadBufferedByte(KeyPlaybackFile, &ReadAhead); }

// The LF of a CR LF pair still to be skipped.
bool LfAfterCr = false;

// The next line, ended by CR LF, CR or LF, into the line buffer. A line
// longer than the buffer keeps its first 129 bytes (never half a
// double-byte character); the rest of it is skipped. False at the file's
// end, and for a line longer than the line editor takes (the file is
// closed and message 129 reported): such a line is never run.
bool ReadPlaybackLine() {
  char* line = KeyPlaybackState.line;
  u32 n = 0;
  u32 total = 0;
  bool any = false;
  for (;;) {
    int c = ReadByte();
    if (c < 0) {
      if (!any) return false;
      break;
    }
    const bool skipLf = LfAfterCr;
    LfAfterCr = c == '\r';
    if (c == '\n' && skipLf) continue;
    any = true;
    if (c == '\r' || c == '\n') break;
    if (++total > EditLineMax) {
      CloseKeyPlaybackFile();
      ReportError(kLineTooLongMessage);
      ErrorWord = 0;
      return false;
    }
    if (n + 1 < PlaybackLineSize) line[n++] = static_cast<char>(c);
  }
  // a lead byte whose trail byte was cut off is dropped
  u32 i = 0;
  while (i < n) {
    if (IsLeadByte(static_cast<u8>(line[i]))) {
      if (i + 1 >= n) {
        n = i;
        break;
      }
      i += 2;
    } else {
      ++i;
    }
  }
  line[n] = 0;
  return true;
}

// The number behind a keyword in decimal; false when there is none.
bool ReadDecimalAfter(const char* text, u16* out) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text < '0' || *text > '9') return false;
  u32 v = 0;
  while (*text >= '0' && *text <= '9') {
    v = v * 10 + static_cast<u32>(*text++ - '0');
    if (v > 0xFFFF) v = 0xFFFF;
  }
  *out = static_cast<u16>(v);
  return true;
}

bool StartsWithNoCase(const char* text, const char* keyword) {
  for (; *keyword; ++text, ++keyword) {
    char c = *text;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != *keyword) return false;
  }
  return true;
}

// "*CODE m k c": three operands in the current radix.
bool ParseCodeLine(const char* operands) {
  const char* savedPointer = ParsePointer;
  i16 savedError = ErrorWord;
  char text[PlaybackLineSize];
  u32 n = 0;
  for (; operands[n] && n + 1 < sizeof text; ++n) text[n] = operands[n];
  text[n] = 0;
  ErrorWord = 0;
  ParsePointer = text;
  u32 m = ParseExpression();
  u32 k = ParseExpression();
  u32 c = ParseExpression();
  bool ok = !ErrorWord;
  ParsePointer = savedPointer;
  ErrorWord = savedError;
  if (!ok) return false;
  KeyEvent.modifiers = static_cast<u8>(m);
  KeyEvent.keyCode = static_cast<u8>(k);
  KeyEvent.character = static_cast<u8>(c);
  return true;
}

// One yield to the front end in the given wait state. Live keys that arrive
// meanwhile are not used: playback stands in for them. True when the front
// end's tick has moved on since the last look.
bool YieldAndSeeTick(u16 waitState) {
  WaitGuiInput(waitState);
  TakeExitCommand();
  if (KeySlots.keyCode >= 0x100) KeySlots.keyCode = 0;
  u8 tick = PlaybackTickByte();
  if (tick == KeyPlaybackState.lastTickByte) return false;
  KeyPlaybackState.lastTickByte = tick;
  return true;
}

// One yield until the front end's next tick.
void WaitOneTick() {
  if (YieldAndSeeTick(WaitForKey)) ++KeyPlaybackState.ticks;
}
}  // namespace

u8 PlaybackTickByte() { return static_cast<u8>(TickCount() / HeartbeatMs); }

bool KeyPlaybackOpen() { return KeyPlaybackFile > 0; }

bool OpenKeyPlaybackFile(const char* name) {
  CloseKeyPlaybackFile();
  int fd = OpenStreamForReading(name);
  if (fd >= 0 && fd <= 2) {
    int moved = fcntl(fd, F_DUPFD, 3);
    close(fd);
    fd = moved;
  }
  if (fd < 0) return false;
  if (fd > 0x7FFF) {
    close(fd);
    return false;
  }
  KeyPlaybackFile = static_cast<i16>(fd);
  KeyPlaybackState.lastTickByte = PlaybackTickByte();
  return true;
}

void CloseKeyPlaybackFile() {
  if (KeyPlaybackOpen()) close(KeyPlaybackFile);
  KeyPlaybackFile = 0;
  LfAfterCr = false;
  KeyPlaybackState.ticks = 0;
  KeyPlaybackState.tmMax = KeyPlaybackState.tmKey = 0;
  KeyPlaybackState.linePos = nullptr;
  KeyPlaybackState.line[0] = 0;
  ClearReadBuffer(&ReadAhead);
  CoreRequestBlock.pollCounter = 0;
}

int KeyPlayback() {
  if (!KeyPlaybackOpen()) return 0;
  KeyPlaybackStateRecord& s = KeyPlaybackState;
  if (s.ticks < s.tmMax) {
    WaitOneTick();
    return 0;
  }
  if (s.linePos) {
    KeyEvent.modifiers = 0;
    KeyEvent.keyCode = 0;
    u8 c = static_cast<u8>(*s.linePos);
    if (c) {
      ++s.linePos;
      KeyEvent.character = c;
      s.ticks -= s.tmKey;
    } else {
      KeyEvent.character = '\r';
      s.linePos = nullptr;
      s.ticks = 0;
    }
    return 1;
  }
  if (!ReadPlaybackLine()) {
    CloseKeyPlaybackFile();  // live input takes over
    return 0;
  }
  const char* line = s.line;
  u16 value;
  if (StartsWithNoCase(line, "*TM_MAX") && ReadDecimalAfter(line + 7, &value)) {
    s.tmMax = value;
    return 0;
  }
  if (StartsWithNoCase(line, "*TM_KEY") && ReadDecimalAfter(line + 7, &value)) {
    s.tmKey = value;
    return 0;
  }
  if (StartsWithNoCase(line, "*CODE ")) return ParseCodeLine(line + 6) ? 1 : 0;
  s.linePos = s.line;
  s.ticks = s.tmMax;  // the first character comes at once
  return 0;
}

u8 PollKeyPlayback() {
  if (YieldAndSeeTick(WaitBusy) && KeyPlaybackState.ticks < KeyPlaybackState.tmMax) ++KeyPlaybackState.ticks;
  if (++CoreRequestBlock.pollCounter >= 15) {
    CoreRequestBlock.pollCounter = 0;
    return '\r';
  }
  return 0;
}
