// The frame of the function that holds the PC, from the frame base its
// DWARF entry gives (GCC's list of the CFA at every PC of the function),
// for the local variable search. Frames further up need the stack walker.
#include "core/commands/executor_hooks.h"
#include "core/target/register_file.h"
#include "debuginfo/loaders/dwarf_location.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/scope_records.h"

u32 UnwindToAddress(u32 address) {
  FrameFlags = 0;
  FrameSize = 0;
  const u32 pc = CurrentProgramCounter() & ~1u;
  const u32 block = FindInnermostScope(address);
  if (block == 0) return 0;
  // Only the PC's own frame: its registers give the frame base, so an
  // address elsewhere counts only when it has the same frame base.
  u32 base = 0;
  if (Dwarf2FrameBaseAt(address, RegisterFile.r, &base) != 0) return 0;
  u32 pcBase = 0;
  if (address != pc && (Dwarf2FrameBaseAt(pc, RegisterFile.r, &pcBase) != 0 || pcBase != base)) return 0;
  FrameBase = base;
  return block;
}
