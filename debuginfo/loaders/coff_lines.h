// The line numbers of one COFF function: its entries in the line-number
// block that holds its line pointer, added to its source module.
#pragma once
#include "core/runtime/core_types.h"

struct CoffFunctionLines {
  u32 address;      // the function's first instruction
  u32 linePointer;  // file offset of its first line entry, 0 none
  u32 firstLine;    // the line of its begin symbol
  const char* fileName;
  bool* moduleOpen;  // the file's module was begun
};

// 0; 2 when the line pointer lies in no line block; 3 when full.
int ReadCoffFunctionLines(const CoffFunctionLines& state);
