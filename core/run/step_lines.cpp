// The line a step by source line starts from and stops at: the statement
// row at an address, and the inlined bodies around it.
#include "core/run/step_lines.h"

#include "debuginfo/store/scope_levels.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"

namespace {
// The inlined bodies around the address: how many hold it without being
// entered there, and the call line of the outermost one it enters (0
// none). A body is entered at an address it holds whose address before it
// does not; the bodies entered there are the innermost ones. A body or
// block holds the address by its own code: code nested in it that lies
// outside it (strict DWARF 2 gives an inlined body its first piece alone)
// is neither its nor its nested bodies' for a step, as GDB reads them.
void InlinedBodiesAt(u32 address, u32* depth, u32* enteredCall) {
  *depth = 0;
  *enteredCall = 0;
  ScopeLevels levels;
  if (!CollectScopeLevels(address, &levels)) return;
  // The levels from `first` out hold the address by their own code.
  u32 first = 0;
  for (u32 k = levels.count; k > 0; --k) {
    if (OwnCodeHolds(levels.blocks[k - 1], address)) continue;
    first = k;
    break;
  }
  bool entering = true;
  for (u32 k = first; k < levels.count; ++k) {
    const ScopeRecord& r = *ScopeAt(levels.blocks[k] - 1);
    if (!IsInlinedBody(r)) continue;
    if (entering && address != 0 && !OwnCodeHolds(levels.blocks[k], address - 1)) {
      *enteredCall = r.baseRegister;
      continue;
    }
    entering = false;
    ++*depth;
  }
}
}  // namespace

u32 InlineDepthAt(u32 address) {
  u32 depth = 0, enteredCall = 0;
  InlinedBodiesAt(address, &depth, &enteredCall);
  return depth;
}

StepLine StepLineAt(u32 address, bool calls) {
  StepLine at{false, false, 0, 0, 0};
  LineRow row{};
  const bool rowThere = RowStartingAt(address, &row);
  if (!rowThere && !calls) return at;
  if (rowThere) at = {true, row.statement, row.module, row.line, 0};
  if (!calls) return at;
  // A piece of an inlined body may start between rows (its row of the
  // line before joined that line's entry): its call stands there all the
  // same.
  u32 depth = 0, enteredCall = 0;
  InlinedBodiesAt(address, &depth, &enteredCall);
  if (enteredCall != 0) return {true, true, kAnyStepModule, enteredCall, depth};
  if (rowThere) at.inlineDepth = depth;
  return at;
}

bool StepStopsAt(const StepLine& from, const StepLine& at, bool over) {
  if (!at.statement) return false;
  if (over && at.inlineDepth > from.inlineDepth) return false;
  if (!from.atRow) return true;
  const bool sameFile = from.module == at.module || from.module == kAnyStepModule || at.module == kAnyStepModule;
  return !sameFile || from.line != at.line;
}
