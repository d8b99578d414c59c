// The parameters of each function whose debug information declares them,
// in the order its declaration gives them, and whether the function takes
// a variable argument list: a frame's line lists these and nothing else.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/name_handle.h"

struct FunctionParameter {
  NameHandle name;  // a "%%S" name is resolved through its type
  u32 type;
  // Its record (1-based) when one place holds it over the whole function;
  // 0 when location lists place it (or nothing does).
  u32 record;
};

// The parameters of the function whose block record (1-based) is given.
void AddFunctionParameters(u32 block, const FunctionParameter* parameters, u32 count, bool variadic);
// Whether the reader gave the function's (1-based block) parameters; their
// indexes then run from *first to *end (exclusive).
bool FunctionParametersOf(u32 block, u32* first, u32* end);
const FunctionParameter& FunctionParameterAt(u32 index);
// Whether the function (1-based block) takes arguments after its named ones.
bool FunctionTakesVariableArguments(u32 block);
void ResetFunctionParameters();
