// Stand-in line executor: every non-empty line is a command error.
#include "core/command_stub.h"

#include "core/core_messages.h"
#include "core/parse.h"

int ExecuteLine() {
  ErrorWord = 0;
  if (!*SkipBlanksIn(CommandLine)) return 0;
  ReportError(34);  // "コマンド エラー"
  int error = ErrorWord;
  ErrorWord = 0;
  return error;
}
