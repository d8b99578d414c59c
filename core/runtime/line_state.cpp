// The state of the line being executed that every part of the core reads: its
// text, its arguments, its help context and why a run must stop.
#include "core/runtime/line_state.h"

#include "core/runtime/core_messages.h"

char LineBuffer[LineBufferSize];
char* Arguments[MaxArguments];
u8 ArgumentCount = 0;
u16 HelpContext = 0;
i16 CommandBreakCode = 0;
i16 LastCommandError = 0;

void CommandError() {
  HelpContext = 0;
  ReportError(34);  // "コマンド エラー"
}
