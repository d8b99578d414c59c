// The code area's source side: source rows between instructions and the
// source view. Both need the source reader; until it exists no address
// starts a source line and a line of the source view cannot be shown.
#include "core/codeview/code_area.h"
#include "core/commands/executor_hooks.h"
#include "core/commands/not_available.h"

bool SourceLineAt(u32, char* text, size_t size) {
  if (text != nullptr && size > 0) text[0] = 0;
  return false;
}

void ShowSourceLineInView(u32) { CommandNotBuilt(); }
