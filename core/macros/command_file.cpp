// "<" file: the file's lines are read as typed lines (the key reader takes
// its bytes, command_file_input.cpp); "init.mcr" runs the same way
// (startup_command_file.cpp).
#include "core/runtime/abort_with_error.h"
#include "core/macros/command_file_input.h"
#include "core/host/host_files.h"
#include "core/commands/execute_line.h"
#include "core/macros/macro_keywords.h"
#include "core/macros/macro_runner.h"
#include "core/runtime/file_name_operand.h"
#include "core/runtime/line_state.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/parse.h"

void StartCommandFile() {
  CloseCommandFile();
  char name[LineBufferSize];
  if (!ParseFileNameArguments(Arguments[0], name, sizeof name)) AbortWithError(kMsgBadFormat);
  if (OpenCommandFile(name)) return;
  if (BuiltinDefinitionsActive()) return;
  // 35 "指定ファイルがありません"; a file that is there but that the host
  // will not let us read is not missing: 12 "指定ファイルがオープンできません".
  AbortWithError(LastFileOpenFailure == FileUnreadable ? 12 : 35);
}
