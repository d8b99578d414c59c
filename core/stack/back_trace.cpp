// K and the Back Trace and Stack windows' lines: the call chain as the
// walker finds it, each frame's function with its offset and address.
#include "core/commands/command_handlers.h"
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
#include "debuginfo/store/global_symbols.h"

i16 BacktraceCount = 0;
u16 StackViewFlags = 3;

namespace {
constexpr int kBacktraceFilled = BacktraceLineCount - 1;
char BacktraceLines[BacktraceLineCount][BacktraceLineSize];
}  // namespace

int BuildBacktrace() {
  BacktraceCount = 0;
  if (TargetRunning() || ObjectKind == 16) return 0;
  const i16 savedFault = MemoryFault;
  RunAbortBracket([] {
    BeginWalk();
    while (BacktraceCount < kBacktraceFilled) {
      const u32 pc = WalkPC, sp = WalkSP;
      u32 start = 0;
      char name[128];
      if (!FindFrameFunction(pc, &start, name, sizeof name)) break;
      // The function with its offset, file, line and address; arguments
      // wait for the value formatter: the parentheses stay empty.
      char text[BacktraceLineSize];
      FormatText(text, sizeof text, " %s()", FormatSymbolName(name, pc - start, 1, pc));
      if (!WalkFrame(4)) break;
      StrCopyBounded(BacktraceLines[BacktraceCount++], BacktraceLineSize, text);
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

void CmdBackTrace() {
  if (ObjectKind == 16) return;
  ConPutChar('\n');
  const int count = BuildBacktrace();
  // The outermost frames first, at most a screenful of them.
  const int shown = count < CommandAreaRows ? count : (CommandAreaRows > 0 ? CommandAreaRows : 0);
  for (int i = count - 1, n = 0; n < shown; --i, ++n) {
    if (n > 0) ConPutChar('\n');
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
