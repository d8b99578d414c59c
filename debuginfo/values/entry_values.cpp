// Entry values from the callers' call sites: a work list instead of nested
// calls, so that a chain of callers costs one computation per frame and
// register and no C++ stack, with the values kept for the stop.
#include "debuginfo/values/entry_values.h"

#include <cstring>
#include <vector>

#include "core/console/user_break.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_interface.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/computed_places.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/values/computed_value.h"
#include "debuginfo/values/selected_frame.h"
#include "debuginfo/values/value_access.h"

namespace {
constexpr u32 kRegisters = 32;

// What the target and the store looked like when the kept values were
// computed: they hold while nothing of it changes.
struct StopState {
  u32 changeCount;
  u32 storeGeneration;
  u32 registers[kRegisters + 1];  // and the PC
  bool operator==(const StopState& o) const {
    return changeCount == o.changeCount && storeGeneration == o.storeGeneration &&
           std::memcmp(registers, o.registers, sizeof registers) == 0;
  }
};

StopState CurrentStop() {
  StopState s{TargetChangeCount, StoreGeneration, {}};
  std::memcpy(s.registers, RegisterFile.r, sizeof RegisterFile.r);
  s.registers[kRegisters] = ProgramCounter;
  return s;
}

// A frame of the stop, by its depth (0 the innermost), as the walker gave
// it when it was selected, and its caller once that was asked for.
struct KeptFrame {
  bool seen = false;
  FrameContextRecord context{};
  u32 base = 0, flags = 0, size = 0;
  bool callerAsked = false;
  bool hasCaller = false;
  u32 returnAddress = 0;  // into the caller, the frame one deeper
};

enum EntryState : u8 { EntryNotYet, EntryKnown, EntryNone };
struct KeptEntry {
  EntryState state = EntryNotYet;
  u64 value = 0;
};

StopState KeptStop{};
bool KeptStopValid = false;
std::vector<KeptFrame> Frames;
std::vector<KeptEntry> Entries;  // depth * kRegisters + register
// The command during which Esc ended the work (valid while Cancelled).
bool Cancelled = false;
u32 CancelledCommand = 0;
// Call sites computed between two polls for Esc.
constexpr u32 kSitesPerPoll = 8;
u32 SitesSincePoll = 0;

void ForgetStop() {
  Frames.clear();
  Entries.clear();
}

// The kept values hold for this stop; anything else starts afresh.
void CheckStop() {
  const StopState now = CurrentStop();
  if (KeptStopValid && now == KeptStop) return;
  ForgetStop();
  KeptStop = now;
  KeptStopValid = true;
}

KeptFrame& FrameAt(u32 depth) {
  if (Frames.size() <= depth) Frames.resize(depth + 1);
  return Frames[depth];
}

KeptEntry& EntryAt(u32 depth, u32 reg) {
  const size_t index = static_cast<size_t>(depth) * kRegisters + reg;
  if (Entries.size() <= index) Entries.resize(index + 1);
  return Entries[index];
}

// The selected frame's record and its base, flags and size, into f.
void TakeSelection(KeptFrame* f) {
  f->context = SelectedFrame;
  f->base = FrameBase;
  f->flags = FrameFlags;
  f->size = FrameSize;
}

// The selected frame, which the values are asked for, is kept as the frame
// of its depth. One that differs from what was kept there (the walk saw
// something else) makes everything kept go.
void NoteSelectedFrame() {
  const u32 depth = SelectedFrame.depth;
  if (depth < Frames.size() && Frames[depth].seen &&
      (Frames[depth].context.functionStart != SelectedFrame.functionStart ||
       Frames[depth].context.frameBase != SelectedFrame.frameBase))
    ForgetStop();
  KeptFrame& f = FrameAt(depth);
  if (f.seen) return;
  f.seen = true;
  TakeSelection(&f);
}

void Select(const KeptFrame& f) {
  SelectedFrame = f.context;
  FrameBase = f.base;
  FrameFlags = f.flags;
  FrameSize = f.size;
}

// The selected frame as the asker left it, put back however the work ends.
class SelectionKept {
 public:
  SelectionKept() { TakeSelection(&kept_); }
  ~SelectionKept() { PutBack(); }
  void PutBack() const { Select(kept_); }
  SelectionKept(const SelectionKept&) = delete;
  SelectionKept& operator=(const SelectionKept&) = delete;

 private:
  KeptFrame kept_;
};

// The caller of the frame at the depth (kept at depth + 1), found by the
// walker from that frame; false when it has none.
bool CallerOf(u32 depth) {
  if (!FrameAt(depth).callerAsked) {
    Select(FrameAt(depth));
    u32 returnAddress = 0;
    const bool found = SelectCallerFrame(&returnAddress);
    KeptFrame& f = Frames[depth];
    f.callerAsked = true;
    f.hasCaller = found && SelectedFrame.depth == depth + 1;
    f.returnAddress = returnAddress;
    if (f.hasCaller) {
      KeptFrame& caller = FrameAt(depth + 1);
      caller.seen = true;
      caller.context = SelectedFrame;
      caller.base = FrameBase;
      caller.flags = FrameFlags;
      caller.size = FrameSize;
    }
  }
  return FrameAt(depth).hasCaller;
}

// Whether Esc has ended the entry values of the command that runs: only a
// command that the core runs on its own stack hears it.
bool CommandCancelled() {
  return InsideInterpreter && OnCoreStack() && Cancelled && CancelledCommand == CommandTargetAccessCount;
}

// Whether Esc ends the command's entry values now: every few call sites a
// poll, which may let the front end run (the walk under way is kept for
// it); a single entry value asks nothing.
bool EscHeard() {
  if (!InsideInterpreter || !OnCoreStack()) return false;
  if (CommandCancelled()) return true;
  if (++SitesSincePoll < kSitesPerPoll) return false;
  SitesSincePoll = 0;
  if (!RunKeepingWalk([] { return CheckUserBreak() != 0; })) return false;
  Cancelled = true;
  CancelledCommand = CommandTargetAccessCount;
  return true;
}

// The function that the call returning to the address calls when it is a
// direct one (JARL disp22, lp just before it); 0 for any other.
u32 DirectCallTarget(u32 returnAddress) {
  if (returnAddress < 4) return 0;
  const u32 call = returnAddress - 4;
  const u32 first = ReadTargetHalf(call), second = ReadTargetHalf(call + 2);
  if ((first & 0xFFC0) != 0xFF80 || (second & 1) != 0) return 0;  // reg2 31, the 11110 opcode bits
  u32 displacement = (first & 0x3F) << 16 | second;
  if (displacement & 0x200000) displacement |= 0xFFC00000u;  // 22 bits with their sign
  return call + displacement;
}

// Adds to the work the entry values of the frame at the depth that the
// program reads and that are not known yet; true when it added any.
bool NeedEntryValues(u32 handle, u32 depth, std::vector<u32>* work) {
  ComputedStep steps[kMaxComputedSteps];
  u32 count = 0;
  if (handle == 0 || !LoadComputedProgram(handle, steps, &count)) return false;
  bool added = false;
  for (u32 i = 0; i < count; ++i) {
    if (steps[i].op != StepEntryRegister || steps[i].reg >= kRegisters) continue;
    if (EntryAt(depth, steps[i].reg).state != EntryNotYet) continue;
    work->push_back(depth * kRegisters + steps[i].reg);
    added = true;
  }
  return added;
}

// The value of the register at the entry of the frame at the depth, from
// the call that made the frame, computed in the caller's frame once the
// caller's own entry values that it reads are known.
enum StepResult { StepDone, StepWaits, StepCancelled };
StepResult ComputeEntry(u32 depth, u32 reg, std::vector<u32>* work) {
  KeptEntry none;
  none.state = EntryNone;
  if (!CallerOf(depth)) {
    EntryAt(depth, reg) = none;
    return StepDone;
  }
  u32 target = 0, targetProgram = 0, program = 0;
  if (!FindCallSiteArgument(FrameAt(depth).returnAddress, reg, &target, &targetProgram, &program)) {
    EntryAt(depth, reg) = none;
    return StepDone;
  }
  if (target == kCallTargetInCode) target = DirectCallTarget(FrameAt(depth).returnAddress);
  const u32 caller = depth + 1;
  const bool waitsForTarget = target == 0 && NeedEntryValues(targetProgram, caller, work);
  const bool waitsForValue = NeedEntryValues(program, caller, work);
  if (waitsForTarget || waitsForValue) return StepWaits;
  // The programs run in the caller's frame: a register there that a callee
  // changed without saving it has no value (FrameRegisterKnown).
  Select(FrameAt(caller));
  u64 called = target;
  bool ok = target != 0 || (targetProgram != 0 && ComputeValueProgram(targetProgram, &called));
  // A call of another function (a tail call made the frame) says nothing
  // of this one's registers.
  ok = ok && static_cast<u32>(called) == FrameAt(depth).context.functionStart;
  u64 value = 0;
  ok = ok && ComputeValueProgram(program, &value);
  if (CommandCancelled()) return StepCancelled;  // nothing is kept of it
  KeptEntry& e = EntryAt(depth, reg);
  e.state = ok ? EntryKnown : EntryNone;
  e.value = value;
  return StepDone;
}
}  // namespace

bool ReadEntryValue(u32 reg, u64* value) {
  if (reg >= kRegisters) return false;
  CheckStop();
  const SelectionKept kept;
  NoteSelectedFrame();
  const u32 depth = SelectedFrame.depth;
  std::vector<u32> work{depth * kRegisters + reg};
  while (!work.empty()) {
    const u32 key = work.back();
    if (EntryAt(key / kRegisters, key % kRegisters).state != EntryNotYet) {
      work.pop_back();
      continue;
    }
    kept.PutBack();  // what a poll's front end sees
    if (EscHeard()) return false;
    const StepResult r = ComputeEntry(key / kRegisters, key % kRegisters, &work);
    if (r == StepCancelled) return false;
    if (r == StepDone) work.pop_back();
  }
  const KeptEntry& e = EntryAt(depth, reg);
  if (e.state != EntryKnown) return false;
  *value = e.value;
  return true;
}
