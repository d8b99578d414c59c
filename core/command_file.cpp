// "<" file: the file's lines are read as typed lines (the key reader takes
// its bytes, command_file_input.cpp); "init.mcr" runs the same way.
#include "core/abort_with_error.h"
#include "core/command_file_input.h"
#include "core/execute_line.h"
#include "core/key_command_seam.h"
#include "core/key_reader.h"
#include "core/macro_keywords.h"
#include "core/macro_runner.h"
#include "core/parse.h"
#include "core/pending_input.h"

void StartCommandFile() {
  CloseCommandFile();
  const char* name = SkipBlanksIn(Arguments[0]);
  if (OpenCommandFile(name)) return;
  if (!BuiltinDefinitionsActive()) AbortWithError(35);  // "指定ファイルがありません"
}

void RunStartupCommandFile(const char* name) {
  static char text[300];
  u32 n = 0;
  text[n++] = '<';
  while (*name && n < sizeof text - 2) text[n++] = *name++;
  text[n++] = '\r';
  text[n] = 0;
  PendingInputText = text;
}
