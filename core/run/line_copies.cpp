// The copies of a source line's code, one address per function or inlined
// body whose code holds a statement row of the line.
#include "core/run/line_copies.h"

#include "debuginfo/store/scope_levels.h"
#include "debuginfo/store/source_modules.h"

namespace {
constexpr u32 kMaxCandidates = 64;

// The function or inlined body that a row's code belongs to: the owner of
// the innermost group of scopes at the address, 0 where no scope holds it.
u32 CopyOwner(u32 address) {
  ScopeLevels levels;
  if (!CollectScopeLevels(address, &levels)) return 0;
  const u32 level = GroupOwnerLevel(levels, 0);
  return level < levels.count ? levels.blocks[level] : 0;
}

// The statement rows of the line in the module CurrentModule names, in
// address order, appended to rows.
void CollectStatementRows(u32 line, u32* rows, u32* count) {
  const SourceModule* m = ModuleAt(CurrentModule);
  for (u32 i = 0; i < m->lineCount && *count < kMaxCandidates; ++i) {
    const LineEntry* e = LineEntryAt(i);
    if (e->line == line && (e->flags & (kLineStatement | kLineSuperseded)) == kLineStatement)
      rows[(*count)++] = e->address;
  }
}
}  // namespace

i32 FindLineCopies(const char* file, u32 line, LineCopies* out) {
  out->line = 0;
  out->count = 0;
  out->more = false;
  u32 first = 0;
  const i32 found = LineToAddress(file, line, &first);
  if (found <= 0 || found == 0xFFFF) return found;
  out->line = static_cast<u32>(found);
  out->addresses[out->count++] = first;
  const u16 module = CurrentModule;
  u32 rows[kMaxCandidates];
  u32 rowCount = 0;
  CollectStatementRows(out->line, rows, &rowCount);
  for (u32 next = module + 1u; next < ModuleCount && FindModuleByName(file, next) != nullptr;
       next = CurrentModule + 1u)
    CollectStatementRows(out->line, rows, &rowCount);
  CurrentModule = module;
  for (u32 i = 1; i < rowCount; ++i)
    for (u32 k = i; k > 0 && rows[k - 1] > rows[k]; --k) {
      const u32 t = rows[k];
      rows[k] = rows[k - 1];
      rows[k - 1] = t;
    }
  // One address per owner, the first of its rows; the owner of
  // LineToAddress's row has its address already.
  u32 owners[kMaxCandidates];
  u32 ownerCount = 0;
  owners[ownerCount++] = CopyOwner(first);
  for (u32 i = 0; i < rowCount; ++i) {
    const u32 owner = CopyOwner(rows[i]);
    if (owner == 0) continue;  // code no scope holds: not told apart from the first
    bool seen = false;
    for (u32 k = 0; k < ownerCount && !seen; ++k) seen = owners[k] == owner;
    if (seen) continue;
    owners[ownerCount++] = owner;
    if (out->count == kMaxLineCopies) {
      out->more = true;
      break;
    }
    out->addresses[out->count++] = rows[i];
  }
  return found;
}
