// The I/O database's hooks into the core's command parser.
#include "iowindow/wiring/io_core_services.h"

#include <cstring>

#include "core/runtime/parse.h"
#include "iowindow/db/io_guard.h"
#include "iowindow/db/io_target_access.h"

namespace {
// The number in text through the core's parser at ParsePointer over a copy
// of it: an expression in radix 16, a decimal otherwise.
bool ParseWithCore(const char* text, int radix, u32* value) {
  char copy[CommandLineSize];
  std::strncpy(copy, text, sizeof copy - 1);
  copy[sizeof copy - 1] = 0;
  struct KeepCursor {
    const char* saved = ParsePointer;
    ~KeepCursor() { ParsePointer = saved; }
  } keep;
  ParsePointer = copy;
  ErrorWord = 0;
  *value = radix == 16 ? ParseExpression() : ParseDecimal();
  return ErrorWord == 0;
}
}  // namespace

void InstallIoCoreServices() {
  IoValueTextParser = ParseWithCore;
  IoErrorWordSlot = &ErrorWord;
}
