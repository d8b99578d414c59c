// The parameters of each function whose debug information declares them,
// in the order its declaration gives them (unnamed ones too), and whether
// the function takes a variable argument list: a frame's line lists the
// named ones and nothing else.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/name_handle.h"

struct FunctionParameter {
  NameHandle name;  // 0: a parameter without a name; a "%%S" name is resolved through its type
  u32 type;
  // Its record (1-based) when one place holds it over the whole function;
  // 0 when location lists place it (or nothing does).
  u32 record;
};

// The parameters of the function whose block record (1-based) is given;
// copied: the function is an out-of-line copy of an abstract entry (GCC's
// clones among them, which may take fewer arguments than it declares).
void AddFunctionParameters(u32 block, const FunctionParameter* parameters, u32 count, bool variadic,
                           bool copied);
// Whether the reader gave the function's (1-based block) parameters; their
// indexes then run from *first to *end (exclusive).
bool FunctionParametersOf(u32 block, u32* first, u32* end);
const FunctionParameter& FunctionParameterAt(u32 index);
// Whether the function (1-based block) takes arguments after its named ones.
bool FunctionTakesVariableArguments(u32 block);
// Whether the function's (1-based block) list is that of an abstract entry
// it copies.
bool FunctionCopiesAbstractEntry(u32 block);
// How many of the function's (1-based block) declared parameters have no
// name (and so no variable of their own).
u32 UnnamedFunctionParameters(u32 block);
void ResetFunctionParameters();
