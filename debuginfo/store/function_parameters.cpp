// The functions' parameter lists, looked up by the function's block record.
#include "debuginfo/store/function_parameters.h"

#include <algorithm>
#include <vector>

namespace {
struct FunctionEntry {
  u32 block;  // 1-based
  // An index and not a pointer: Parameters may reallocate as later functions are added, and
  // sorting Functions leaves Parameters untouched.
  u32 first;  // its parameters in Parameters
  u32 count;
  bool variadic;
  bool copied;
};
std::vector<FunctionEntry> Functions;
std::vector<FunctionParameter> Parameters;
// Sorted by block before the first search after an addition out of order.
bool FunctionsInOrder = true;

// Sorts lazily, then searches by halves. The pointer returned goes stale with the next addition,
// sort or reset. When a block was added twice, the stable sort keeps the earlier entry in front
// and lower_bound finds that one.
const FunctionEntry* FindFunction(u32 block) {
  if (!FunctionsInOrder) {
    std::stable_sort(Functions.begin(), Functions.end(),
                     [](const FunctionEntry& a, const FunctionEntry& b) { return a.block < b.block; });
    FunctionsInOrder = true;
  }
  const auto it = std::lower_bound(Functions.begin(), Functions.end(), block,
                                   [](const FunctionEntry& e, u32 b) { return e.block < b; });
  return it != Functions.end() && it->block == block ? &*it : nullptr;
}
}  // namespace

void AddFunctionParameters(u32 block, const FunctionParameter* parameters, u32 count, bool variadic, bool copied) {
  if (block == 0) return;
  // An equal block clears the flag too. Adding 5, 3, 4 clears it at 3, and 4 leaves it cleared
  // although it follows 3 in order.
  if (!Functions.empty() && block <= Functions.back().block) FunctionsInOrder = false;
  // The size is read before the insertion below, so it is the index the first new parameter gets.
  Functions.push_back(FunctionEntry{block, static_cast<u32>(Parameters.size()), count, variadic, copied});
  Parameters.insert(Parameters.end(), parameters, parameters + count);
}

// A known function without parameters gives true with *first equal to *end; an unknown one gives
// false and leaves both untouched.
bool FunctionParametersOf(u32 block, u32* first, u32* end) {
  const FunctionEntry* e = FindFunction(block);
  if (e == nullptr) return false;
  *first = e->first;
  *end = e->first + e->count;
  return true;
}

const FunctionParameter& FunctionParameterAt(u32 index) { return Parameters[index]; }

bool FunctionTakesVariableArguments(u32 block) {
  const FunctionEntry* e = FindFunction(block);
  return e != nullptr && e->variadic;
}

bool FunctionCopiesAbstractEntry(u32 block) {
  const FunctionEntry* e = FindFunction(block);
  return e != nullptr && e->copied;
}

u32 UnnamedFunctionParameters(u32 block) {
  const FunctionEntry* e = FindFunction(block);
  if (e == nullptr) return 0;
  u32 unnamed = 0;
  for (u32 i = e->first; i < e->first + e->count; ++i) unnamed += Parameters[i].name == 0;
  return unnamed;
}

void ResetFunctionParameters() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<FunctionEntry>().swap(Functions);
  std::vector<FunctionParameter>().swap(Parameters);
  FunctionsInOrder = true;
}
