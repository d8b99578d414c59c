// The jump history: each time a stop moves the code area's view its
// position is recorded; the user steps back and forth through them.
#include "core/codeview/jump_history.h"
#include "debuginfo/store/debug_info_store.h"

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/source_view.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/source_modules.h"

JumpHistoryEntry JumpHistory[JumpHistorySize];
u16 JumpHistoryPosition = 0;

namespace {
bool Allocated = false;

// The PC-fill row is kept as row + 1 so that row 0 stays distinct from
// "none".
u16 EncodeFillRow(int row) { return row < 0 ? 0 : static_cast<u16>(row + 1); }

// Source entries show their module's file from the saved line.
void ShowSourceEntry(const JumpHistoryEntry& e) {
  const SourceModule* m = ModuleAt(static_cast<u32>(e.module));
  if (m == nullptr) return;
  char file[CurrentSourceFileSize];
  NameText(m->name, file, sizeof file);
  ShowSourceFileAt(file, e.first);
  SourceStepMode = 2;
}

// The module of the file the source view shows, -1 none.
i16 ShownModule() {
  if (FindModuleByName(CurrentSourceFile, 0) == nullptr) return JumpEndOfList;
  return static_cast<i16>(CurrentModule);
}
}  // namespace

void InitJumpHistory() {
  if (!Allocated) Allocated = true;
  ClearJumpHistory();
}

void ClearJumpHistory() {
  for (JumpHistoryEntry& e : JumpHistory) e = {JumpEndOfList, 0, 0, 0};
  JumpHistoryPosition = 0;
}

void PushJumpHistory() {
  const i16 module = CodeViewMode == 2 ? ShownModule() : JumpDisassemblyModule;
  if (module == JumpEndOfList) return;
  for (int i = JumpHistorySize - 1; i > 0; --i) JumpHistory[i] = JumpHistory[i - 1];
  JumpHistoryEntry& e = JumpHistory[0];
  const int first = CodeAreaFirstRow();
  e.module = module;
  e.first = CodeRowValue[first];
  e.startState = CodeRowStartState;
  e.pcFillRow = EncodeFillRow(PcFillRow());
  JumpHistoryPosition = 0;
}

bool MoveInJumpHistory(int direction) {
  int position = JumpHistoryPosition;
  if (direction > 0) {
    if (position >= JumpHistorySize - 1) return false;
    ++position;
  } else {
    if (position <= 0) return false;
    --position;
  }
  const JumpHistoryEntry& e = JumpHistory[position];
  if (e.module == JumpEndOfList) return false;
  JumpHistoryPosition = static_cast<u16>(position);
  ClearJumpHighlight();
  if (e.module == JumpDisassemblyModule) {
    CodeViewAddress = e.first;
    SetCodeViewMode(1);
    SourceStepMode = 0;
    DrawDisassembly(e.startState);
  } else {
    ShowSourceEntry(e);
  }
  if (position != 0 && e.pcFillRow != 0) MarkCodeRow(e.pcFillRow - 1, kJumpRowAttribute);
  return true;
}

namespace {
// The jump history goes with the store's contents.
[[maybe_unused]] const bool kStoreResetNoticeSet = (StoreResetNotice = ClearJumpHistory, true);
}  // namespace
