// The process's environment strings ("NAME=value", null-terminated list).
#include "core/host/host_environment.h"

#include <unistd.h>

const char* const* GetEnvironmentBlock() {
  static const char* const kEmpty[] = {nullptr};
  return environ ? const_cast<const char* const*>(environ) : kEmpty;
}
