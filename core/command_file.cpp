// "<" file: the file's lines are read as typed lines (the key reader takes
// its bytes, command_file_input.cpp); "init.mcr" runs the same way
// (startup_command_file.cpp).
#include "core/abort_with_error.h"
#include "core/command_file_input.h"
#include "core/execute_line.h"
#include "core/macro_keywords.h"
#include "core/macro_runner.h"
#include "core/parse.h"

void StartCommandFile() {
  CloseCommandFile();
  const char* name = SkipBlanksIn(Arguments[0]);
  if (OpenCommandFile(name)) return;
  if (!BuiltinDefinitionsActive()) AbortWithError(35);  // "指定ファイルがありません"
}
