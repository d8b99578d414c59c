// One watch entry as a line: its number, then a dump line or the
// expression's type, text and value.
#include <cstdio>

#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/memory/memory_dump.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/types/type_name.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/value_print.h"
#include "core/watch/display_lines.h"
#include "core/watch/output_capture.h"
#include "core/watch/scoped_text.h"
#include "core/watch/watch_list.h"

namespace {
// Turns one watch entry into one line of text in the caller's buffer. PrintWatchLine checks the
// buffer and the entry number, then captures what the console routines print: the number, then a
// dump line, dashes while the target runs, or the evaluated expression. Memory entries hand their
// stored parameters back to the dump's line printer. Expression entries are evaluated afresh on
// each call, against the type stored in the entry.
int RadixIndexOf(u16 radix) { return radix == 10 ? 3 : radix == 8 ? 6 : 0; }

void PrintMemoryWatch(const WatchEntry& e) {
  // The size letter is a global shared with the dump command, so the entry's letter is in place
  // just for this one line.
  const i16 savedLetter = DumpSizeLetter;
  DumpSizeLetter = static_cast<i16>(e.nameLow);
  DumpLine(e.address, RadixIndexOf(e.format), e.nameHigh, e.sizeOrType, DumpKindSymbol);
  DumpSizeLetter = savedLetter;
}

// The value, or the stored type and "????"; 1 when it evaluated.
int PrintExpressionWatch(const WatchEntry& e) {
  char text[LineExpressionSize];
  WatchExpressionText(e, text, sizeof text);
  // "expression,address": in the scope of the frame the address names.
  char expression[LineExpressionSize];
  u32 scope = ProgramCounter;
  const bool split = SplitScopedCopy(text, expression, sizeof expression, &scope);
  ExpressionScopeRange = {0, 0};
  ValueRecord value{};
  const i16 error = split ? EvaluateExpression(&value, scope, expression, 0) : i16{1};
  if (error == 0 && !ErrorWord && TypesEqual(value.type, e.sizeOrType, 0)) {
    PrintValueType(&value);
    ConPutString(text);
    ConPutString(" = ");
    PrintValue(&value);
    return 1;
  }
  // The failure ends here: ErrorWord is shared, and later evaluations test it too.
  ErrorWord = 0;
  ValueRecord stored{};
  stored.type = e.sizeOrType == UntypedNumber ? IntType : e.sizeOrType;
  PrintValueType(&stored);
  ConPutString(text);
  ConPutString(" = ????");
  return 0;
}
}  // namespace

int PrintWatchLine(char* out, u32 size, int n) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  if (n < 0 || n >= WatchCount) return 0;
  const WatchEntry& e = WatchTable[n];
  int result = 0;
  CaptureWindowLine(out, size, [&] {
    char number[8];
    // Entry 0 prints as " 1| ", which leaves column 3 blank and starts the type or dump at column
    // 4.
    std::snprintf(number, sizeof number, "%2d| ", n + 1);
    ConPutString(number);
    if (!IsExpressionWatch(e)) {
      PrintMemoryWatch(e);
      result = 1;
    } else if (TargetRunning()) {
      ConPutString("----------");
      result = 1;
    } else {
      result = PrintExpressionWatch(e);
    }
  });
  return result;
}
