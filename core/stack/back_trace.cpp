// K and the Back Trace and Stack windows' lines: the call chain as the
// walker finds it, each frame's function with its offset and address.
#include "core/stack/back_trace.h"
#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/runtime/front_end_protocol.h"
#include "core/console/user_break.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"
#include "core/stack/frame_walker.h"
#include "core/target/emulator_error.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "core/target/target_memory.h"
#include "core/console/text_screen.h"
#include "debuginfo/store/global_symbols.h"

i16 BacktraceCount = 0;
u16 StackViewFlags = 3;

namespace {
constexpr int kBacktraceFilled = BacktraceLineCount - 1;
// " ... 外側の %d ﾌﾚｰﾑは省略" (CP932): the head of a back trace too deep for the screen.
constexpr char kOuterFramesLeftOut[] = " ... \x8a\x4f\x91\xa4\x82\xcc %d \xcc\xda\xb0\xd1\x82\xcd\x8f\xc8\x97\xaa";
char BacktraceLines[BacktraceLineCount][BacktraceLineSize];
// Each line's frame: its PC (a caller's return address) and its base.
struct BacktraceFrameRecord {
  u32 pc;
  u32 frameBase;
};
BacktraceFrameRecord BacktraceFrames[BacktraceLineCount];
}  // namespace

namespace {
// Console output goes only into the line: not to the screen, the output
// history or the log; all of it comes back however the frame ends.
class BacktraceLineCapture {
 public:
  explicit BacktraceLineCapture(char* line)
      : outputOn_(ConsoleOutputOn), area_(ScreenArea), log_(OutputLogHandle) {
    ConsoleOutputOn = 0;
    ScreenArea = AreaCommand;
    OutputLogHandle = 0;
    BeginCaptureBuffer(line, BacktraceLineSize);
  }
  ~BacktraceLineCapture() {
    EndCaptureBuffer();
    OutputLogHandle = log_;
    ScreenArea = area_;
    ConsoleOutputOn = outputOn_;
  }
  BacktraceLineCapture(const BacktraceLineCapture&) = delete;
  BacktraceLineCapture& operator=(const BacktraceLineCapture&) = delete;

 private:
  u8 outputOn_;
  u16 area_;
  u16 log_;
};
}  // namespace

int BuildBacktrace() {
  BacktraceCount = 0;
  if (TargetRunning() || ObjectKind == 16) return 0;
  const i16 savedFault = MemoryFault;
  RunAbortBracket([] {
    BeginWalk();
    while (BacktraceCount < kBacktraceFilled) {
      const u32 pc = WalkPC, sp = WalkSP;
      // " file:line : address name+offset(arguments)"
      char line[BacktraceLineSize];
      int walked = 0;
      {
        BacktraceLineCapture capture(line);
        ConPutChar(' ');
        walked = WalkFrame(4 | WalkWithLine);
      }
      if (!walked) break;
      BacktraceFrames[BacktraceCount] = {pc, static_cast<u32>(WalkFrameBase)};
      StrCopyBounded(BacktraceLines[BacktraceCount++], BacktraceLineSize, line);
      if (WalkStop || (WalkPC == pc && WalkSP == sp)) break;  // no progress: a broken chain
    }
  });
  MemoryFault = savedFault;
  return BacktraceCount;
}

void GetBacktraceLine(char* buffer, u32 size, int n) {
  if (size == 0) return;
  if (n < 0 || n >= BacktraceCount) {
    buffer[0] = 0;
    return;
  }
  StrCopyBounded(buffer, size, BacktraceLines[n]);
}

bool GetBacktraceFrame(int n, u32* pc, u32* frameBase) {
  if (n < 0 || n >= BacktraceCount) return false;
  *pc = BacktraceFrames[n].pc;
  *frameBase = BacktraceFrames[n].frameBase;
  return true;
}

void CmdBackTrace() {
  if (ObjectKind == 16) return;
  ConPutChar('\n');
  const int count = BuildBacktrace();
  // The outermost frames first, at most a screenful. A deeper chain keeps
  // the innermost frames (where the program stopped and its callers) and
  // says first how many outer ones were left out.
  const int rows = CommandAreaRows > 0 ? CommandAreaRows : 0;
  int shown = count;
  bool cut = false;
  if (count > rows) {
    cut = rows > 0;
    shown = rows > 0 ? rows - 1 : 0;
  }
  if (cut) {
    char note[64];
    FormatText(note, sizeof note, kOuterFramesLeftOut, count - shown);
    ConPutString(note);
  }
  for (int i = shown - 1, n = 0; i >= 0; --i, ++n) {
    if (n > 0 || cut) ConPutChar('\n');
    ConPutString(BacktraceLines[i]);
    if (CheckUserBreak()) break;
  }
}

void GetStackWindowLine(char* buffer, u32 size, int n) {
  if (size == 0) return;
  buffer[0] = 0;
  const u32 sp = RegisterFile.r[3];
  const u32 address = sp + 4u * static_cast<u32>(n);
  u32 used = StrCopyBounded(buffer, size, " SP");
  auto append = [&](const char* text) { used += StrCopyBounded(buffer + used, size - used, text); };
  char field[64];
  if (n == 0) {
    append("    ");
  } else {
    FormatText(field, sizeof field, "+%3x", 4 * n);
    append(field);
  }
  if (StackViewFlags & 2) {
    FormatText(field, sizeof field, "[%08lX]", address);
    append(field);
  }
  append(" : ");
  if (TargetRunning()) {
    append("FFFFFFFF");
    return;
  }
  if (EmulatorFaulty) {
    append("????????");
    return;
  }
  const i16 savedFault = MemoryFault;
  const u32 word = ReadTargetWord(address);
  MemoryFault = savedFault;
  FormatText(field, sizeof field, "%08lX", word);
  append(field);
  if (StackViewFlags & 1) {
    if (const char* symbol = AddressToSymbolText(word, 1)) {
      append(" ");
      append(symbol);
    }
  }
}
