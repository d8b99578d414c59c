// Keys and command lines for the layers below the command language: the key
// reader and the macro runner set these at start-up.
#pragma once
#include "core/runtime/core_types.h"

struct CommandInputCalls {
  // A character for the line editor, or 0 when a handler took the key.
  u8 (*getKey)();
  // A key typed meanwhile, or 0; a break key also closes the command file.
  u8 (*takePolledKey)();
  // The next command line into LineBuffer and CommandLine.
  void (*readCommandLine)();
  // How deeply macros are nested now.
  u8 (*macroNestingDepth)();
  // Whether a command file is being read.
  bool (*commandFileOpen)();
};
extern CommandInputCalls CommandInput;
