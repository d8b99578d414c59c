// The line a step by source line starts from and stops at: the statement
// row at an address, and the inlined bodies around it.
#include "core/run/step_lines.h"

#include "debuginfo/store/scope_levels.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"

namespace {
// The lowest address of an inlined body's code (its entry).
u32 BodyEntry(const ScopeRecord& r) {
  CodePiece pieces[32];
  const u32 count = AddressRangePieces(r.location, r.size, pieces, 32);
  u32 low = 0xFFFFFFFFu;
  for (u32 i = 0; i < count; ++i)
    if (pieces[i].low < low) low = pieces[i].low;
  return low;
}

// The inlined bodies around the address: how many of those with a call
// line hold it without being entered there (a body without one stands for
// no call and is no deeper for a step, wherever the code enters it), and
// the call line of the outermost one it enters (0 none). A body is
// entered at an address it holds whose address before it does not; the
// bodies entered there are the innermost ones. A body or
// block holds the address by its own code: code nested in it that lies
// outside it (strict DWARF 2 gives an inlined body its first piece alone)
// is neither its nor its nested bodies' for a step, as GDB reads them. A
// piece other than the body's first of a body that also holds the address a
// step started from is no entry for that step: the body's own code jumps
// from one of its pieces to another.
void InlinedBodiesAt(u32 address, u32 stepStart, u32* depth, u32* enteredCall) {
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
    const bool resumed = OwnCodeHolds(levels.blocks[k], stepStart) && address != BodyEntry(r);
    if (entering && address != 0 && !OwnCodeHolds(levels.blocks[k], address - 1) && !resumed) {
      *enteredCall = r.baseRegister;
      continue;
    }
    entering = false;
    if (r.baseRegister != 0) ++*depth;
  }
}
}  // namespace

u32 InlineDepthAt(u32 address) {
  u32 depth = 0, enteredCall = 0;
  InlinedBodiesAt(address, kNoStepStart, &depth, &enteredCall);
  return depth;
}

StepLine StepLineAt(u32 address, bool calls, u32 stepStart) {
  StepLine at{false, false, 0, 0, 0};
  LineRow row{};
  const bool rowThere = RowStartingAt(address, &row);
  if (rowThere) at = {true, row.statement, row.module, row.line, 0};
  if (!calls) return at;
  // A piece of an inlined body starts where it starts, whether or not a row
  // of its own does (a row that shares its line's entry with the rows
  // before it starts none).
  u32 enteredCall = 0;
  InlinedBodiesAt(address, stepStart, &at.inlineDepth, &enteredCall);
  if (!rowThere && enteredCall == 0) return {false, false, 0, 0, 0};
  if (enteredCall != 0) {
    at.atRow = true;
    at.statement = true;
    at.module = kAnyStepModule;
    at.line = enteredCall;
  }
  return at;
}

bool StepStopsAt(const StepLine& from, const StepLine& at, bool over) {
  if (!at.statement) return false;
  if (over && at.inlineDepth > from.inlineDepth) return false;
  if (!from.atRow) return true;
  const bool sameFile = from.module == at.module || from.module == kAnyStepModule || at.module == kAnyStepModule;
  return !sameFile || from.line != at.line;
}
