// Walking the call stack frame by frame: the prologue of each frame's
// function (or, stopped in its epilogue, what of the epilogue is still to
// run) tells how far the frame reaches and where the caller's registers
// were saved.
#include "core/stack/frame_walker.h"

#include <cstring>
#include <initializer_list>

#include "core/runtime/startup_options.h"
#include "core/stack/epilogue_decoder.h"
#include "core/stack/frame_line.h"
#include "core/stack/function_extent.h"
#include "core/stack/prologue_decoder.h"
#include "core/stack/register_convention.h"
#include "core/runtime/string_helpers.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/types/type_records.h"

u32 FrameFlags = 0;
u32 FrameSize = 0;
u32 FrameBase = 0;
u32 ScopeFrameBase = 0;
u32 WalkPC = 0;
u32 WalkSP = 0;
i32 WalkFrameBase = 0;
i16 WalkStop = 0;

namespace {
constexpr u32 kStackSearchWords = 32;
constexpr int kUnwindFrameLimit = 100;

// The registers of the frame being looked at, and the stack slots that
// hold the ones an inner frame saved (0: in the register itself).
u32 WalkRegs[32];
u32 WalkRegAddrs[32];
// The registers whose value in that frame is not known: an inner frame may
// have changed them without saving them.
u32 WalkUnknownRegs = 0;
// Frames stepped over since the walk began (0: the innermost).
u16 WalkDepth = 0;
// The type id of the function FindFrameFunction found last.
u32 FoundFunctionType = 0;

// "main", "_main" (a marker byte before either ignored), any letter case.
bool IsMainFunction(const char* name) {
  const u8* p = reinterpret_cast<const u8*>(name);
  if (*p == 0xFF || *p == 0xFE) ++p;
  if (*p == '_') ++p;
  static const char kMain[] = "MAIN";
  for (int i = 0; i < 4; ++i)
    if (UpperAscii(static_cast<char>(p[i])) != kMain[i]) return false;
  const u8 next = p[4];
  return next == 0 || next == '+' || next == 0xFE;
}

// Whether the function starting at the address is the program's entry, where
// a load puts the PC ("___start", "__start" or "_start"): nothing called it,
// and the link register holds whatever ran before (another program's
// address after a load), so it has no caller.
bool IsProgramEntry(u32 start) {
  for (const char* name : {"___start", "__start", "_start"}) {
    u32 address = 0;
    if (LookupCSymbolAddress(name, &address)) return address == start;
  }
  return false;
}

// Whether an address can be a return address into the program: even, and
// inside the program's code when the loader knows its range.
bool InProgramCode(u32 address) {
  if (address & 1) return false;
  return CodeRangeSize == 0 || address - CodeRangeBase < CodeRangeSize;
}

// Whether the instruction before the address is a call: JARL disp22 with a
// link register, or the JMP [reg] that ends GCC's indirect call ("jarl .+4,
// lp; add 4, lp; jmp [reg]").
bool FollowsCall(u32 address) {
  if (address < 4) return false;
  const i16 saved = MemoryFault;
  MemoryFault = 0;
  const u32 before2 = ReadTargetHalf(address - 2);
  const u32 before4 = ReadTargetHalf(address - 4);
  const bool readable = MemoryFault == 0 && IsMappedRange(address - 4, 4);
  MemoryFault = saved;
  if (!readable) return false;
  const bool jarl = (before4 & 0x07C0) == 0x0780 && (before4 & 0xF800) != 0 && (before2 & 1) == 0;
  constexpr u32 kAdd4ToLp = 0xFA44;
  const bool indirect = (before2 & 0xFFE0) == 0x0060 && before4 == kAdd4ToLp;
  return jarl || indirect;
}

// Whether an address can be where a call returns to: inside the program's
// code, in a function, behind its first instruction and behind a call.
bool PlausibleReturnAddress(u32 address) {
  u32 start = 0;
  char name[8];
  return InProgramCode(address) && FindFrameFunction(address, &start, name, sizeof name) && address != start &&
         FollowsCall(address);
}

// Whether the caller's stack pointer can belong to a frame of the program:
// word-aligned, in memory, and not below the frame it called (the stack
// grows down).
bool PlausibleCallerStack(u32 calleeSp, u32 callerSp) {
  return (callerSp & 3) == 0 && callerSp >= calleeSp && IsMappedRange(callerSp, 4);
}

// Whether the return address lies in the function starting at start, past
// its first instruction and not beyond the PC: the call it returns from has
// returned already.
bool CallAlreadyReturned(u32 start, u32 pc, u32 returnAddress) {
  if (returnAddress <= start || returnAddress > pc) return false;
  u32 function = 0;
  char name[8];
  return FindFrameFunction(returnAddress, &function, name, sizeof name) && function == start;
}

// Whether the function's code up to the PC saves the link register (a
// function that calls others, whose epilogue may have reloaded it).
bool PrologueSavesLink(u32 start, u32 pc) {
  PrologueLayout layout;
  DecodePrologue(start, pc, &layout);
  return layout.saved[31];
}

// A word of the stack; false when it cannot be read.
bool ReadStackWord(u32 address, u32* value) {
  const i16 saved = MemoryFault;
  MemoryFault = 0;
  *value = ReadTargetWord(address);
  const bool ok = MemoryFault == 0 && IsMappedRange(address, 4);
  MemoryFault = saved;
  return ok;
}
}  // namespace

void BeginWalk() {
  for (int r = 0; r < 32; ++r) {
    WalkRegs[r] = RegisterFile.r[r];
    WalkRegAddrs[r] = 0;
  }
  WalkPC = ProgramCounter;
  WalkSP = RegisterFile.r[3];
  WalkFrameBase = 0;
  WalkStop = 0;
  WalkDepth = 0;
  WalkUnknownRegs = 0;
  std::memset(&FrameContext, 0, sizeof FrameContext);
  std::memcpy(FrameContext.savedRegs, WalkRegs, sizeof WalkRegs);
  FrameContext.pc = WalkPC;
  SelectedFrame = FrameContext;
}

void SelectInnermostFrame() {
  std::memset(&SelectedFrame, 0, sizeof SelectedFrame);
  SelectedFrame.pc = ProgramCounter;
}

u32 FunctionArgumentWords(u32 type) {
  // {0x75, 0x80, result type, 'd', argument count}
  TypeRecordView record{};
  if (type < FirstTableTypeId || !GetTypeRecord(type, &record) || record.length < 2 ||
      record.data[0] != TagFunction)
    return 0;
  const u8* end = record.data + record.length;
  const u8* p = SkipTypeOperand(record.data + 2, end);
  if (p + 1 < end && *p == 'd') return p[1];
  return 0;
}

bool FindFrameFunction(u32 address, u32* start, char* name, u32 nameSize) {
  // A function in pieces: its frame is the one its entry set up, whatever
  // symbol the piece apart carries (GCC's "name.cold").
  const u32 entry = FunctionEntryInPieces(address);
  const u32 wanted = entry != 0 ? entry : address;
  const u32 position = FindSymbolByAddress(wanted);
  if (position == 0 || nameSize == 0) return false;
  const GlobalSymbol* symbol = SymbolByAddressIndex(position - 1);
  if (symbol->address == 0xFFFFFFFFu || symbol->address > wanted) return false;
  *start = symbol->address;
  FoundFunctionType = symbol->aux >= FirstTableTypeId ? symbol->aux : 0;
  StrCopyBounded(name, nameSize, SymbolName(symbol));
  return name[0] != 0;
}

namespace {
// The current frame's function, the decoded prologue (or what of the
// epilogue is still to run) and the stack pointer at the function's entry;
// false when no function holds WalkPC.
bool DescribeFrame(u32* start, char* name, u32 nameSize, PrologueLayout* layout, u32* entrySp,
                   bool* inEpilogue = nullptr) {
  if (!FindFrameFunction(WalkPC, start, name, nameSize)) return false;
  // In the epilogue part of the frame may already be released and some
  // registers reloaded: what is still to run tells where things are.
  // Elsewhere the prologue that ran does.
  const bool epilogue = DecodeEpilogue(WalkPC, layout);
  if (!epilogue) DecodePrologue(*start, WalkPC, layout);
  if (inEpilogue) *inEpilogue = epilogue;
  // From the frame pointer when the prologue set one up (the body may move
  // sp; the epilogue names the register sp comes from), else from sp.
  *entrySp = WalkSP - static_cast<u32>(layout->spDelta);
  if (layout->framePointerSet)
    *entrySp = WalkRegs[layout->framePointer] - static_cast<u32>(layout->framePointerOffset);
  FrameContext.functionStart = *start;
  FrameContext.functionType = FoundFunctionType;
  FrameContext.size = static_cast<u16>(FunctionArgumentWords(FoundFunctionType));
  FrameContext.flags = WalkPC == *start ? 1 : 0;
  FrameContext.frameBase = *entrySp;
  FrameContext.depth = WalkDepth;
  FrameContext.pc = WalkPC;
  std::memcpy(FrameContext.savedRegs, WalkRegs, sizeof WalkRegs);
  std::memcpy(FrameContext.savedRegAddrs, WalkRegAddrs, sizeof WalkRegAddrs);
  FrameContext.unknownRegs = WalkUnknownRegs;
  WalkFrameBase = static_cast<i32>(*entrySp);
  return true;
}
}  // namespace

int WalkFrame(int mode) {
  const int m = mode & 0xF;
  const u32 pc = WalkPC;
  u32 start = 0, entrySp = 0;
  char name[128];
  PrologueLayout layout;
  bool inEpilogue = false;
  // The stop display names a function only on its first instruction.
  if ((m == 1 || m == 3) && (!FindFrameFunction(pc, &start, name, sizeof name) || pc != start)) return 0;
  if (!DescribeFrame(&start, name, sizeof name, &layout, &entrySp, &inEpilogue)) return 0;
  // The symbol text (with its line lookup) only for the frames printed.
  char symbolText[BacktraceLineSize];
  symbolText[0] = 0;
  // A caller stands at its call: the line is that of the instruction before
  // the return address, which may already start the next line.
  const u32 linePc = FrameContext.depth != 0 && pc != start ? pc - 1 : pc;
  if (m != 2 && m != 5) {
    const bool withLine = (mode & WalkWithLine) != 0;
    const u32 callLine = withLine && linePc != pc ? InlinedCallLine(start, linePc) : 0;
    StrCopyBounded(symbolText, sizeof symbolText,
                   FormatSymbolNameLineAt(name, pc - start, withLine ? 1 : 0, pc, linePc, callLine));
  }
  const FrameContextRecord frame = FrameContext;
  // The caller's registers: those this frame saved come back from their
  // slots; the others hold the caller's values unless this frame's code
  // may have changed them (a call it made changes all a call may change;
  // in an epilogue those kept for the caller that are not to be reloaded
  // any more are back). The call itself changed lp.
  u32 changed = layout.changed;
  if (inEpilogue) {
    PrologueLayout body;
    DecodePrologue(start, pc, &body);
    changed = body.changed & ~KeptForCaller;
  }
  for (int r = 1; r < 32; ++r) {
    if (!layout.saved[r]) continue;
    const u32 slot = entrySp + static_cast<u32>(layout.savedOffset[r]);
    u32 value = 0;
    if (!ReadStackWord(slot, &value)) {
      changed |= RegisterBit(static_cast<u32>(r));
      continue;
    }
    WalkRegAddrs[r] = slot;
    WalkRegs[r] = value;
    changed &= ~RegisterBit(static_cast<u32>(r));
    WalkUnknownRegs &= ~RegisterBit(static_cast<u32>(r));
  }
  WalkUnknownRegs |= (changed & ~(RegisterBit(0) | RegisterBit(3))) | RegisterBit(31);
  if (IsMainFunction(name) || IsProgramEntry(start)) WalkStop = 1;
  // In a function that never saves its link register, a link register that
  // names a return into this same function at or before the PC is that of
  // a call already over (the start-up code after main returned into it):
  // no caller.
  if (!layout.saved[31] && CallAlreadyReturned(start, pc, WalkRegs[31]) && !PrologueSavesLink(start, pc))
    WalkStop = 1;
  // A frame whose caller cannot be one of the program's (before the
  // program ran the registers hold anything) ends the walk.
  if (!PlausibleCallerStack(WalkSP, entrySp)) WalkStop = 1;
  WalkPC = WalkRegs[31];
  WalkSP = entrySp;
  WalkRegs[3] = entrySp;
  WalkRegAddrs[3] = 0;
  ++WalkDepth;
  // A return address in no function: search the stack upwards for one.
  if (!WalkStop && !PlausibleReturnAddress(WalkPC)) {
    u32 tried = 0;
    for (;;) {
      u32 word = 0;
      if (tried++ >= kStackSearchWords || !ReadStackWord(WalkSP, &word)) {
        WalkStop = 1;
        break;
      }
      WalkPC = (word & 3) ? 0xFFFFFFFCu : word;
      WalkSP += 4;
      if (PlausibleReturnAddress(WalkPC)) break;
    }
    WalkRegs[3] = WalkSP;
  }
  if (m == 2) return frame.size + 1;
  if (m == 5) return 1;
  PrintFrameLine(m, pc, symbolText, frame, WalkSP);
  return 1;
}

bool WalkCallerReturnAddress(u32* address) {
  if (TargetRunning() || ObjectKind == 16) return false;
  BeginWalk();
  if (!WalkFrame(2)) return false;
  *address = WalkPC;
  return true;
}

namespace {
// The frame becomes the selected one, for the value displays and the
// local-variable search.
void SelectWalkedFrame(const FrameContextRecord& frame) {
  FrameFlags = frame.flags;
  FrameSize = frame.size;
  FrameBase = frame.frameBase;
  SelectedFrame = frame;
}
}  // namespace

bool UnwindToFunction(u32 address) {
  if (TargetRunning() || ObjectKind == 16) return false;
  u32 wanted = 0;
  char name[128];
  if (!FindFrameFunction(address, &wanted, name, sizeof name)) return false;
  BeginWalk();
  // An address that is a frame's own PC (a caller's is its return address)
  // names that frame, the first such from the innermost out: with the
  // function on the stack more than once (recursion) the return address K
  // shows for a caller names the caller; ScopeFrameBase tells apart the
  // calls that return to the same address. Any other address names the
  // function's innermost frame. Only a return address can name a frame
  // beyond the first of its function, so no other address walks further.
  const bool mayNameCaller = PlausibleReturnAddress(address);
  int found = 0;  // 1 the function's innermost frame, 2 the first at the address
  FrameContextRecord kept{};
  for (int frames = 0; frames < kUnwindFrameLimit; ++frames) {
    const u32 pc = WalkPC, sp = WalkSP;
    u32 start = 0, entrySp = 0;
    PrologueLayout layout;
    if (!DescribeFrame(&start, name, sizeof name, &layout, &entrySp)) break;
    if (start == wanted) {
      const bool atAddress = FrameContext.pc == address;
      if (!mayNameCaller || (atAddress && (ScopeFrameBase == 0 || FrameContext.frameBase == ScopeFrameBase))) {
        SelectWalkedFrame(FrameContext);
        return true;
      }
      if (found == 0 || (found == 1 && atAddress)) {
        kept = FrameContext;
        found = atAddress ? 2 : 1;
      }
    }
    if (!WalkFrame(5) || WalkStop || (WalkPC == pc && WalkSP == sp)) break;
  }
  if (found) SelectWalkedFrame(kept);
  return found != 0;
}

namespace {
// Everything a walk keeps, so that a walk inside another (a callee's entry
// value asks for its caller while the back trace lists arguments) leaves
// the outer one as it was.
struct WalkState {
  u32 regs[32], regAddrs[32], unknownRegs;
  u16 depth;
  u32 pc, sp, foundType;
  i32 frameBase;
  i16 stop;
  FrameContextRecord context;
  WalkState() {
    std::memcpy(regs, WalkRegs, sizeof regs);
    std::memcpy(regAddrs, WalkRegAddrs, sizeof regAddrs);
    unknownRegs = WalkUnknownRegs;
    depth = WalkDepth;
    pc = WalkPC;
    sp = WalkSP;
    foundType = FoundFunctionType;
    frameBase = WalkFrameBase;
    stop = WalkStop;
    context = FrameContext;
  }
  ~WalkState() {
    std::memcpy(WalkRegs, regs, sizeof regs);
    std::memcpy(WalkRegAddrs, regAddrs, sizeof regAddrs);
    WalkUnknownRegs = unknownRegs;
    WalkDepth = depth;
    WalkPC = pc;
    WalkSP = sp;
    FoundFunctionType = foundType;
    WalkFrameBase = frameBase;
    WalkStop = stop;
    FrameContext = context;
  }
  WalkState(const WalkState&) = delete;
  WalkState& operator=(const WalkState&) = delete;
};
}  // namespace

bool SelectCallerFrame(u32* returnAddress) {
  if (TargetRunning() || ObjectKind == 16) return false;
  const WalkState kept;
  const FrameContextRecord selected = SelectedFrame;
  BeginWalk();
  // An outer frame goes on from where the walk that found it was: its
  // registers, the slots of those a callee saved, those a callee changed
  // and its PC, so that asking for each caller in turn walks each frame
  // once.
  if (selected.depth != 0) {
    std::memcpy(WalkRegs, selected.savedRegs, sizeof WalkRegs);
    std::memcpy(WalkRegAddrs, selected.savedRegAddrs, sizeof WalkRegAddrs);
    WalkUnknownRegs = selected.unknownRegs;
    WalkPC = selected.pc;
    WalkSP = selected.savedRegs[3];
    WalkDepth = selected.depth;
  }
  const u32 pc = WalkPC, sp = WalkSP;
  if (!WalkFrame(5) || WalkStop || (WalkPC == pc && WalkSP == sp)) return false;
  // The walk must have come through the selected frame's function.
  if (FrameContext.functionStart != selected.functionStart) return false;
  const u32 caller = WalkPC;
  u32 start = 0, entrySp = 0;
  char name[128];
  PrologueLayout layout;
  if (!DescribeFrame(&start, name, sizeof name, &layout, &entrySp)) return false;
  FrameFlags = FrameContext.flags;
  FrameSize = FrameContext.size;
  FrameBase = FrameContext.frameBase;
  SelectedFrame = FrameContext;
  *returnAddress = caller;
  return true;
}

bool RunKeepingWalk(bool (*f)()) {
  const WalkState kept;
  return f();
}

u32 StoredArgumentRegisters(i32 offsets[4]) {
  PrologueLayout layout;
  DecodePrologue(SelectedFrame.functionStart, SelectedFrame.pc, &layout);
  for (u32 n = 0; n < 4; ++n) offsets[n] = layout.argumentOffset[n];
  return layout.argumentsStored;
}

namespace {
// Whether the bytes overlap a slot where the layout saved a register.
bool OverlapsSavedSlot(const PrologueLayout& layout, u32 address, u32 size) {
  for (u32 reg = 0; reg < 32; ++reg) {
    if (!layout.saved[reg]) continue;
    const u32 slot = SelectedFrame.frameBase + static_cast<u32>(layout.savedOffset[reg]);
    if (address - slot < 4 || slot - address < size) return true;  // the two ranges overlap
  }
  return false;
}
}  // namespace

bool InRegisterSaveSlot(u32 address, u32 size) {
  const u32 start = SelectedFrame.functionStart;
  if (start == 0 || size == 0) return false;
  // the slots saved on the way to the PC, and those the prologue has still
  // to fill (the way to the function's last instruction)
  PrologueLayout layout;
  DecodePrologue(start, SelectedFrame.pc, &layout);
  if (OverlapsSavedSlot(layout, address, size)) return true;
  FunctionExtent extent{};
  FindFunctionExtent(start, &extent);
  if (extent.count == 0 || extent.pieces[0].high - extent.pieces[0].low < 2) return false;
  DecodePrologue(start, extent.pieces[0].high - 2, &layout);
  return OverlapsSavedSlot(layout, address, size);
}

u32 UnwindToAddress(u32 address) {
  if (!UnwindToFunction(address)) return 0;
  // A caller stands at its call: its return address may already lie in the
  // next line's scope, a location list's next range or an inlined body.
  return FindInnermostScope(SelectedFrame.depth != 0 ? SelectedFrame.pc - 1 : SelectedFrame.pc);
}
