// Prologue decoding as a walk over the function's code: from its first
// instruction along every branch to the stop, each instruction taken once
// (the first path to reach it counts). The walk follows the stack
// pointer's distance from its value at the entry (allocations in the
// prologue and anywhere in the body, PREPARE and DISPOSE, a frame released
// and allocated again), the registers saved while they still hold the
// caller's values (st.w on sp, sst.w on ep, PREPARE, the run-time library's
// save routines reached by "jarl routine, r10" or, on the V850E, by
// "callt"), the argument registers r6 to r9 stored while they still hold
// the call's values, and the registers that hold a copy of sp (a frame
// pointer, ep, a local's address passed to a callee) until they are
// written again. A copy tells where the frame is only where every path
// that reaches the stop, a loop's later passes among them, brings the same
// copy: a pointer that starts at sp and walks a local array is an ordinary
// register.
// Where the walk cannot reach the stop (a jump through a table it does not
// recognise) the prologue is read as the straight line of instructions
// from the entry, as far as it goes.
#include "core/stack/prologue_decoder.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/runtime/startup_options.h"
#include "core/target/callt_table.h"
#include "core/target/cpu_features.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/stack/code_patterns.h"
#include "core/stack/decoding_cache.h"
#include "core/stack/function_extent.h"
#include "core/stack/register_convention.h"
#include "core/v850/instruction_fields.h"
#include "core/v850/register_writes.h"

namespace {
constexpr u16 kSp = 3, kEp = 30, kLp = 31, kSaveRoutineLink = 10, kFirstArgument = 6;
constexpr u32 Bit(u32 reg) { return 1u << reg; }
// The registers a function keeps for its caller, and lp, which one that
// calls others keeps for its own return: a store of one that still holds
// the caller's value saves it.
constexpr u32 kCalleeSaved = KeptForCaller | Bit(kLp);
// The straight-line reading: instructions passed over, branches followed.
constexpr u16 kPassOverLimit = 24;
constexpr u16 kBranchLimit = 8;
// Instructions of one prologue routine, the routines called on all paths,
// entries of one jump table, and branches waiting to be followed.
constexpr u16 kRoutineStepLimit = 64;
constexpr u16 kRoutineCallLimit = 64;
constexpr u32 kTableEntryLimit = 256;
constexpr size_t kPendingLimit = 1024;

// What the code did to the frame from the entry up to an instruction.
struct PathState {
  u32 pc;
  bool spKnown;
  i32 spDelta;          // sp = entry sp + spDelta
  u32 copies;           // registers holding entry sp + copyOffset[r]
  i32 copyOffset[32];
  bool r1Known;         // r1 holds a constant (mov/movea before sub)
  i32 r1Value;
  u32 written;          // registers changed since the entry
  u32 saved;            // registers saved, each at entry sp + savedOffset[r]
  i32 savedOffset[32];
  u32 arguments;        // argument registers stored, each at entry sp + argumentOffset[r - 6]
  i32 argumentOffset[4];
  u32 routineReturn;    // inside a prologue routine: where its return goes
  u16 routineSteps;
  u32 callReturn;       // a call through a register under way: behind its jmp
};

// What the paths that came to an instruction agree on, for the walk for
// what the paths change: the registers some path changed, and the copies
// of sp every path brings with the same offset.
struct PathsAt {
  u32 written;
  u32 copies;
  i32 copyOffset[32];
};

struct Walker {
  FunctionExtent extent;
  u32 stop;
  bool straight;  // the straight-line reading
  u16 steps = 0;
  u16 passedOver = 0;
  u16 branches = 0;
  std::vector<PathState> pending;
  std::unordered_set<u32> visited;
  // The walk for what the paths change: what the paths that reached each
  // instruction changed and the copies of sp they agree on, and whether a
  // path was lost (a jump it cannot follow, an instruction it cannot read,
  // too many branches).
  bool changes = false;
  std::unordered_map<u32, PathsAt> changedAt;
  bool lost = false;
};

// Handler answers: the instruction's length in bytes, or these.
enum : int { kNotThisRow = 0, kGoOn = -1, kPathEnds = -2 };

void Write(PathState& s, u32 registers) {
  s.written |= registers;
  s.copies &= ~registers;
  if (registers & Bit(1)) s.r1Known = false;
  if (registers & Bit(kSp)) s.spKnown = false;
}

void Save(PathState& s, u32 reg, i32 offset) {
  if (reg >= kFirstArgument && reg < kFirstArgument + 4) {
    // an argument's register part stored in the function's frame
    if ((s.written & Bit(reg)) || (s.arguments & Bit(reg))) return;
    s.arguments |= Bit(reg);
    s.argumentOffset[reg - kFirstArgument] = offset;
    return;
  }
  if (reg >= 32 || !(kCalleeSaved & Bit(reg)) || (s.written & Bit(reg)) || (s.saved & Bit(reg))) return;
  s.saved |= Bit(reg);
  s.savedOffset[reg] = offset;
}

// The entry-relative value of reg (sp or a copy of it); false when unknown.
bool EntryRelative(const PathState& s, u32 reg, i32* offset) {
  if (reg == kSp) {
    *offset = s.spDelta;
    return s.spKnown;
  }
  if (reg >= 32 || !(s.copies & Bit(reg))) return false;
  *offset = s.copyOffset[reg];
  return true;
}

// reg := (sp or a copy) + offset, or unknown.
void SetRelative(PathState& s, u32 reg, bool known, i32 offset) {
  if (reg == 0) return;
  if (reg == kSp) {
    s.written |= Bit(kSp);
    s.spKnown = known;
    s.spDelta = offset;
    return;
  }
  Write(s, Bit(reg));
  if (!known) return;
  s.copies |= Bit(reg);
  s.copyOffset[reg] = offset;
}

// Whether a branch target lies in the function's code (a branch out of it
// leaves the function).
bool InFunction(const Walker& w, u32 target) { return InFunctionExtent(w.extent, target); }

// The copies of sp that both the paths before and this one bring, with the
// same offset.
u32 CommonCopies(const PathsAt& at, const PathState& s) {
  u32 common = at.copies & s.copies;
  for (u32 reg = 0; reg < 32; ++reg)
    if ((common & Bit(reg)) && at.copyOffset[reg] != s.copyOffset[reg]) common &= ~Bit(reg);
  return common;
}

// Whether the walk for what the paths change has already come to the
// instruction with every register the path changed and every copy of sp
// it lacks.
bool ChangesKnownAt(const Walker& w, const PathState& s, u32 pc) {
  const auto at = w.changedAt.find(pc);
  return at != w.changedAt.end() && (at->second.written | s.written) == at->second.written &&
         CommonCopies(at->second, s) == at->second.copies;
}

void Push(Walker& w, const PathState& s, u32 target) {
  if (w.changes ? ChangesKnownAt(w, s, target) : w.visited.count(target) != 0) return;
  if (w.pending.size() >= kPendingLimit) {
    w.lost = true;
    return;
  }
  w.pending.push_back(s);
  w.pending.back().pc = target;
}

// The handlers of kPatterns (below).
// add imm5, reg2: sp or a copy of it moves.
int AddImm5(Walker&, PathState& s, u16 first) {
  const u32 reg = Reg2Field(first);
  i32 offset = 0;
  if (!EntryRelative(s, reg, &offset)) return kNotThisRow;
  SetRelative(s, reg, true, offset + SignExtendBits(first & 0x1F, 5));
  return 2;
}

// addi / movea imm16, reg1, reg2: from sp or a copy, a copy (or sp); movea
// into r1 a constant.
int AddImm16(Walker&, PathState& s, u16 first) {
  const u32 reg1 = Reg1Field(first), reg2 = Reg2Field(first);
  const bool movea = (first & 0x07E0) == 0x0620;
  if (reg2 == 0) return kNotThisRow;  // MOV imm32 (V850E), or nothing
  const i32 imm = SignExtendBits(CodeHalf(s.pc + 2), 16);
  if (movea && reg1 == 0 && reg2 == 1) {
    Write(s, Bit(1));
    s.r1Known = true;
    s.r1Value = imm;
    return 4;
  }
  i32 offset = 0;
  const bool known = EntryRelative(s, reg1, &offset);
  SetRelative(s, reg2, known, offset + imm);
  return 4;
}

// mov imm5, r1: a constant for a "sub r1, sp".
int MovImm5(Walker&, PathState& s, u16 first) {
  if (Reg2Field(first) != 1) return kNotThisRow;
  Write(s, Bit(1));
  s.r1Known = true;
  s.r1Value = SignExtendBits(first & 0x1F, 5);
  return 2;
}

// mov reg1, reg2: a copy of sp or of a copy; into sp, sp comes back from
// a frame pointer.
int MovRegister(Walker&, PathState& s, u16 first) {
  const u32 reg1 = Reg1Field(first), reg2 = Reg2Field(first);
  if (reg2 == 0) return kNotThisRow;
  i32 offset = 0;
  const bool known = EntryRelative(s, reg1, &offset);
  SetRelative(s, reg2, known, offset);
  return 2;
}

// sub reg1, sp / add reg1, sp with r0 or a known r1.
int AddSubToSp(Walker&, PathState& s, u16 first) {
  if (Reg2Field(first) != kSp) return kNotThisRow;
  const u32 reg1 = Reg1Field(first);
  const bool sub = (first & 0x07E0) == 0x01A0;
  if (reg1 == 0) return 2;
  const bool known = s.spKnown && reg1 == 1 && s.r1Known;
  SetRelative(s, kSp, known, s.spDelta + (sub ? -s.r1Value : s.r1Value));
  return 2;
}

// st.w reg2, disp16[reg1] on sp or a copy of it: a save.
int StoreWord(Walker&, PathState& s, u16 first) {
  const u16 second = CodeHalf(s.pc + 2);
  if (!(second & 1)) return kNotThisRow;  // st.h
  i32 base = 0;
  if (EntryRelative(s, Reg1Field(first), &base)) Save(s, Reg2Field(first), base + SignExtendBits(second & 0xFFFE, 16));
  return 4;
}

// sst.w reg2, disp[ep] with ep a copy of sp: a save.
int ShortStoreOnEp(Walker&, PathState& s, u16 first) {
  i32 base = 0;
  if (EntryRelative(s, kEp, &base)) Save(s, Reg2Field(first), base + static_cast<i32>(((first >> 1) & 0x3F) * 4));
  return 2;
}

// PREPARE list12, imm5 [, sp/imm]: the listed registers pushed in
// register order from r20 (r20 highest, r31 lowest), then imm5 x 4 bytes
// more.
int Prepare(Walker&, PathState& s, u16 first) {
  if (!HasV850EFeatures()) return kNotThisRow;
  const u16 second = CodeHalf(s.pc + 2);
  int length = 0;
  u16 epForm = 0xFFFF;  // none
  if ((second & 0x1F) == 0x01) {
    length = 4;
  } else if ((second & 0x07) == 0x03) {
    epForm = (second >> 3) & 3;
    length = epForm == 0 ? 4 : epForm == 3 ? 8 : 6;
  } else {
    return kNotThisRow;  // no PREPARE: a JR or JARL, taken by its own row
  }
  const u32 listed = PrepareListRegisters(first, second);
  for (u32 reg = 20; reg < 32; ++reg) {
    if (!(listed & Bit(reg))) continue;
    s.spDelta -= 4;
    if (s.spKnown) Save(s, reg, s.spDelta);
  }
  s.spDelta -= static_cast<i32>(((first >> 1) & 0x1F) * 4);
  s.written |= Bit(kSp);
  if (epForm != 0xFFFF) SetRelative(s, kEp, epForm == 0 && s.spKnown, s.spDelta);
  return length;
}

// DISPOSE imm5, list12 [, [reg1]]: imm5 x 4 bytes and the listed registers
// popped; with a jump the path leaves the function.
int Dispose(Walker&, PathState& s, u16 first) {
  if (!HasV850EFeatures()) return kNotThisRow;
  const u16 second = CodeHalf(s.pc + 2);
  const u32 listed = PrepareListRegisters(first, second);
  u32 count = 0;
  for (u32 reg = 20; reg < 32; ++reg) count += (listed & Bit(reg)) ? 1 : 0;
  s.spDelta += static_cast<i32>(((first >> 1) & 0x1F) * 4 + 4 * count);
  s.written |= Bit(kSp);
  Write(s, listed);
  return (second & 0x1F) != 0 ? kPathEnds : 4;
}

// jarl routine, r10: the save routine's body is read as part of the path;
// its "jmp [r10]" comes back behind the call.
int CallSaveRoutine(Walker& w, PathState& s, u16 first) {
  const u16 second = CodeHalf(s.pc + 2);
  if (second & 1) return kNotThisRow;  // LD.BU into r10
  if (s.routineReturn || ++w.branches > kRoutineCallLimit) {
    w.lost = true;
    return kPathEnds;
  }
  Write(s, Bit(kSaveRoutineLink));
  s.routineReturn = s.pc + 4;
  s.routineSteps = 0;
  s.pc += static_cast<u32>(Displacement22(first, second));
  return kGoOn;
}

// callt imm6 (V850E): the routine at CTBP + the halfword at CTBP + 2 x imm6
// is read as part of the path; its "ctret" comes back behind the call.
int CallCalltRoutine(Walker& w, PathState& s, u16 first) {
  if (!HasV850EFeatures()) return kNotThisRow;
  u32 routine = 0;
  if (s.routineReturn || ++w.branches > kRoutineCallLimit || !ReadCalltEntry(first & 0x3F, &routine)) {
    w.lost = true;
    return kPathEnds;
  }
  s.routineReturn = s.pc + 2;
  s.routineSteps = 0;
  s.pc = routine;
  return kGoOn;
}

int ReturnFromCalltRoutine(Walker&, PathState& s, u16) {
  if (CodeHalf(s.pc + 2) != 0x0144) return kNotThisRow;  // ctret
  if (!s.routineReturn) return kPathEnds;
  s.pc = s.routineReturn;
  s.routineReturn = 0;
  return kGoOn;
}

// The targets of a jump table behind "jmp [reg]" (GCC's switch: words
// relative to the table, which starts at the next word) or behind the
// V850E's "switch reg" (halfwords counting halfwords from the table). A
// table ends where the first code it names begins. A jump that names no
// table (or one longer than the walk reads) goes where the code does not
// tell: the walk has lost a path.
void PushTableTargets(Walker& w, const PathState& s, u32 table, bool halfwords) {
  u32 lowest = 0xFFFFFFFFu;
  u32 i = 0;
  for (; i < kTableEntryLimit; ++i) {
    const u32 entry = table + i * (halfwords ? 2 : 4);
    if (entry >= lowest) break;
    const u32 target = halfwords ? table + static_cast<u32>(SignExtendBits(CodeHalf(entry), 16) * 2)
                                 : table + (CodeHalf(entry) | (static_cast<u32>(CodeHalf(entry + 2)) << 16));
    if ((target & 1) || target < table || !InFunction(w, target)) break;
    if (target < lowest) lowest = target;
    Push(w, s, target);
  }
  if (i == 0 || i == kTableEntryLimit) w.lost = true;
}

// jmp [reg1]: the call of "jarl .+4, lp; add 4, lp; jmp [reg]", the return
// through lp, a save routine's return through r10, or a jump through a
// table.
int JumpRegister(Walker& w, PathState& s, u16 first) {
  const u32 reg1 = Reg1Field(first);
  if (s.callReturn == s.pc + 2) {  // the jmp of a call through a register
    s.callReturn = 0;
    return 2;
  }
  if (reg1 == kSaveRoutineLink && s.routineReturn) {
    s.pc = s.routineReturn;
    s.routineReturn = 0;
    return kGoOn;
  }
  if (reg1 != kLp && !w.straight && !s.routineReturn) PushTableTargets(w, s, (s.pc + 2 + 3) & ~3u, false);
  return kPathEnds;
}

int Switch(Walker& w, PathState& s, u16) {
  if (!HasV850EFeatures()) return kNotThisRow;
  if (!w.straight && !s.routineReturn) PushTableTargets(w, s, s.pc + 2, true);
  return kPathEnds;
}

// Branches inside the function are followed; one that leaves it (a tail
// call, a jump to the run-time library's restore routine) ends the path.
// The straight-line reading follows unconditional branches only for
// object kind 3, which starts its functions with branches to the prologue.
int GoTo(Walker& w, PathState& s, u32 target) {
  if (s.routineReturn) return kPathEnds;
  if (w.straight) {
    if (ObjectKind != 3 || ++w.branches > kBranchLimit) return kPathEnds;
  } else if (!InFunction(w, target)) {
    return kPathEnds;
  }
  s.pc = target;
  return kGoOn;
}

// jr disp22 / jarl disp22, reg2: a jump, or a call that comes back behind
// itself having changed the registers a callee may change. GCC calls
// through a register with "jarl .+4, lp; add 4, lp; jmp [reg]", which comes
// back behind the jmp.
int Jump22(Walker& w, PathState& s, u16 first) {
  const u16 second = CodeHalf(s.pc + 2);
  if (second & 1) return kNotThisRow;  // LD.BU (V850E)
  const i32 displacement = Displacement22(first, second);
  const u32 link = Reg2Field(first);
  if (link == 0) return GoTo(w, s, s.pc + static_cast<u32>(displacement));
  if (w.straight || s.routineReturn) return kPathEnds;
  Write(s, ChangedByCall | Bit(link));
  constexpr u16 kAdd4ToLp = 0xFA44, kJumpMask = 0xFFE0, kJump = 0x0060;
  if (link == kLp && displacement == 4 && CodeHalf(s.pc + 4) == kAdd4ToLp && (CodeHalf(s.pc + 6) & kJumpMask) == kJump)
    s.callReturn = s.pc + 8;
  return 4;
}

int Branch(Walker& w, PathState& s, u16 first) { return GoTo(w, s, s.pc + static_cast<u32>(Displacement9(first))); }

int ConditionalBranch(Walker& w, PathState& s, u16 first) {
  if (w.straight || s.routineReturn) return kPathEnds;
  const u32 target = s.pc + static_cast<u32>(Displacement9(first));
  if (InFunction(w, target)) Push(w, s, target);
  return 2;
}

// Checked in order; an instruction no row takes is passed over with the
// registers it writes.
constexpr CodePattern<Walker, PathState> kPatterns[] = {
    {0x07E0, 0x0240, AddImm5},                 // add imm5, reg2
    {0x07E0, 0x0600, AddImm16},                // addi imm16, reg1, reg2
    {0x07E0, 0x0620, AddImm16},                // movea imm16, reg1, reg2
    {0xFFC0, 0x0200, CallCalltRoutine},        // callt imm6 (V850E)
    {0x07E0, 0x0200, MovImm5},                 // mov imm5, r1
    {0x07E0, 0x0000, MovRegister},             // mov reg1, reg2
    {0x07E0, 0x01A0, AddSubToSp},              // sub reg1, sp
    {0x07E0, 0x01C0, AddSubToSp},              // add reg1, sp
    {0x07E0, 0x0760, StoreWord},               // st.w reg2, disp16[reg1]
    {0x0781, 0x0501, ShortStoreOnEp},          // sst.w reg2, disp[ep]
    {0xFFC0, 0x0780, Prepare},                 // PREPARE (V850E)
    {0xFFC0, 0x0640, Dispose},                 // DISPOSE (V850E)
    {0xFFC0, 0x5780, CallSaveRoutine},         // jarl routine, r10
    {0xFFFF, 0x07E0, ReturnFromCalltRoutine},  // ctret
    {0xFFE0, 0x0060, JumpRegister},            // jmp [reg1]
    {0xFFE0, 0x0040, Switch},                  // switch reg1 (V850E)
    {0x07C0, 0x0780, Jump22},                  // jr / jarl disp22
    {0x078F, 0x0585, Branch},                  // br disp9
    {0x0780, 0x0580, ConditionalBranch},       // bcond disp9
};

// An instruction no row takes: its length, with the registers it writes
// noted; 0 when it cannot be decoded. The straight-line reading passes over
// a few that write neither sp nor lp.
int PassOver(Walker& w, PathState& s, u16 first) {
  const int length = PlainInstructionLength(s.pc, first);  // 0 also for a trap, a return from an interrupt
  if (length == 0) return 0;
  const u32 writes = DecodedRegisterWrites();
  if (w.straight && (s.routineReturn || ++w.passedOver > kPassOverLimit || (writes & (Bit(kSp) | Bit(kLp)))))
    return 0;
  Write(s, writes & ~Bit(0));
  return length;
}

// The frame at the stop as the path there describes it; with agreed (the
// walk for what the paths change came there), only the copies of sp every
// path brings there count.
void Describe(PathState s, const PathsAt* agreed, PrologueLayout* out) {
  if (agreed) s.copies = CommonCopies(*agreed, s);
  out->spDelta = s.spDelta;
  for (u32 reg = 0; reg < 32; ++reg) {
    out->saved[reg] = (s.saved & Bit(reg)) != 0;
    out->savedOffset[reg] = out->saved[reg] ? s.savedOffset[reg] : 0;
  }
  out->argumentsStored = s.arguments;
  for (u32 n = 0; n < 4; ++n)
    out->argumentOffset[n] = (s.arguments & Bit(kFirstArgument + n)) ? s.argumentOffset[n] : 0;
  // A frame pointer (GCC's r29, the original toolchain's r28) that still
  // holds its copy of sp tells where the entry's sp was, as the variables'
  // frame base follows it; else sp, or where the body moved sp by an amount
  // not known here, any copy of it.
  u32 reg = (s.copies & Bit(29)) ? 29 : (s.copies & Bit(28)) ? 28 : 0;
  if (reg == 0 && s.spKnown) return;
  for (u32 r = 1; r < 32 && reg == 0; ++r)
    if (s.copies & Bit(r)) reg = r;
  if (reg == 0) return;
  out->framePointerSet = true;
  out->framePointer = static_cast<u16>(reg);
  out->framePointerOffset = s.copyOffset[reg];
}

// One instruction of a path: its pattern's effect (a pattern may itself
// move the path on) or, for any other instruction, what it writes; false
// where the path ends.
bool Step(Walker& w, PathState& s) {
  ++w.steps;
  const u16 first = CodeHalf(s.pc);
  int length = MatchCodePattern(kPatterns, first, w, s);
  if (length == kGoOn) return true;
  if (length == kPathEnds) return false;
  if (length == kNotThisRow) length = PassOver(w, s, first);
  if (length == 0) {
    w.lost = true;  // an instruction that cannot be read, or no prologue's
    return false;
  }
  s.pc += static_cast<u32>(length);
  return true;
}

// Follows the paths from the entry; true when one reached the stop (out
// then describes the frame there), false when none did, or when neither sp
// nor a copy of it that every path agrees on is known there.
bool WalkPaths(Walker& w, u32 start, const PathsAt* agreed, PrologueLayout* out) {
  PathState first{};
  first.pc = start;
  first.spKnown = true;
  w.pending.push_back(first);
  while (!w.pending.empty()) {
    PathState s = w.pending.back();
    w.pending.pop_back();
    while (w.steps < PrologueWalkLimit) {
      if (s.routineReturn) {
        if (++s.routineSteps > kRoutineStepLimit) break;
      } else {
        if (s.pc == w.stop) {
          Describe(s, agreed, out);
          return s.spKnown || out->framePointerSet;
        }
        if (!w.visited.insert(s.pc).second) break;  // another path came here first
      }
      if (!Step(w, s)) break;
    }
  }
  return false;
}

// The registers some path from the entry to the stop changes, and the
// copies of sp all those paths bring there alike: every path is followed
// past the stop too (a loop comes back to it), and an instruction is taken
// again whenever a path brings it a register no path before did or lacks
// a copy (or has it at another offset) that the paths before agreed on.
// False when a path is lost on the way or the stop is never reached.
bool WalkChanges(Walker& w, u32 start, PathsAt* atStop) {
  PathState first{};
  first.pc = start;
  first.spKnown = true;
  w.pending.push_back(first);
  while (!w.pending.empty()) {
    PathState s = w.pending.back();
    w.pending.pop_back();
    for (;;) {
      if (w.steps >= PrologueWalkLimit) return false;
      if (s.routineReturn) {
        if (++s.routineSteps > kRoutineStepLimit) w.lost = true;
        if (w.lost) return false;
      } else {
        const auto [at, fresh] = w.changedAt.try_emplace(s.pc);
        PathsAt& paths = at->second;
        if (fresh) {
          paths.written = s.written;
          paths.copies = s.copies;
          std::memcpy(paths.copyOffset, s.copyOffset, sizeof paths.copyOffset);
        } else {
          const u32 common = CommonCopies(paths, s);
          if ((paths.written | s.written) == paths.written && common == paths.copies) break;
          paths.written |= s.written;
          paths.copies = common;
          s.written = paths.written;
          s.copies = common;
        }
      }
      if (!Step(w, s)) {
        if (s.routineReturn) w.lost = true;  // a routine that does not come back
        break;
      }
    }
    if (w.lost) return false;
  }
  const auto at = w.changedAt.find(w.stop);
  if (at == w.changedAt.end()) return false;
  *atStop = at->second;
  return true;
}

// The straight line from the entry, as far as it is prologue: the state
// where it ends (or at the stop).
void ReadStraightLine(Walker& w, u32 start, const PathsAt* agreed, PrologueLayout* out) {
  PathState s{};
  s.pc = start;
  s.spKnown = true;
  while (w.steps < PrologueStepLimit) {
    if (!s.routineReturn && s.pc >= w.stop) break;
    if (!Step(w, s)) break;
  }
  Describe(s, agreed, out);
  if (!s.spKnown && !out->framePointerSet) out->spDelta = 0;
}
}  // namespace

i32 Displacement22(u16 first, u16 second) {
  return SignExtendBits((static_cast<u32>(first & 0x3F) << 16) | (second & 0xFFFE), 22);
}

i32 Displacement9(u16 first) {
  return SignExtendBits((static_cast<u32>(first >> 11) << 4) | ((first >> 3) & 0xE), 9);
}

namespace {
void DecodePrologueFromTarget(u32 start, u32 stop, PrologueLayout* out) {
  const CodeCacheScope cache;
  std::memset(out, 0, sizeof *out);
  if (stop == start) return;
  const DecodeStateRecord savedDecode = DecodeState;
  Walker w;
  w.stop = stop;
  w.straight = false;
  FindFunctionExtent(start, &w.extent);
  const bool inside = InFunctionExtent(w.extent, stop);
  // What the code may have changed on its way to the stop (where the walk
  // cannot tell, every register a call may change) and the copies of sp
  // every path brings there.
  Walker changes;
  changes.stop = stop;
  changes.straight = false;
  changes.changes = true;
  changes.extent = w.extent;
  PathsAt atStop{};
  const bool agreed = inside && WalkChanges(changes, start, &atStop);
  const PathsAt* paths = agreed ? &atStop : nullptr;
  bool found = inside && WalkPaths(w, start, paths, out);
  const u16 flowSteps = w.steps;
  if (!found) {
    std::memset(out, 0, sizeof *out);
    Walker line;
    line.stop = stop;
    line.straight = true;
    line.extent = w.extent;
    ReadStraightLine(line, start, paths, out);
    out->steps = static_cast<u16>(flowSteps + line.steps);
  } else {
    out->steps = flowSteps;
  }
  out->changed = agreed ? atStop.written : ChangedByCall;
  DecodeState = savedDecode;
}
}  // namespace

void DecodePrologue(u32 start, u32 stop, PrologueLayout* out) {
  bool unused = false;
  if (FindDecoding(DecodingPrologue, start, stop, out, &unused)) return;
  const i16 faultBefore = MemoryFault;
  DecodePrologueFromTarget(start, stop, out);
  KeepDecoding(DecodingPrologue, start, stop, *out, false, faultBefore);
}
