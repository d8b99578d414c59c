// The stack machine of computed places, the pieces it puts together and the
// entry values it takes from the caller's call.
#include "debuginfo/values/computed_value.h"

#include <utility>

#include "core/target/memory_map.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/computed_places.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/values/computed_entry.h"
#include "debuginfo/values/entry_values.h"
#include "debuginfo/values/piece_value.h"
#include "debuginfo/values/selected_frame.h"
#include "debuginfo/values/value_access.h"

namespace {
constexpr u32 kStackDepth = 64;
constexpr u32 kStackPointer = 3;

using Entry = ComputedEntry;
Entry MakeEntry(u64 bits, u8 width, u8 flags) { return MakeComputedEntry(bits, width, flags); }

// Reads size bytes of target memory into out; false when they lie outside
// the memory map.
bool ReadByteBlock(u32 address, u32 size, u8* out) {
  if (size == 0 || !IsMappedRange(address, size)) return false;
  const i16 savedFault = MemoryFault;
  MemoryFault = 0;
  for (u32 i = 0; i < size; ++i) out[i] = static_cast<u8>(ReadTargetByte(address + i));
  const bool ok = MemoryFault == 0;
  MemoryFault = savedFault;
  return ok;
}

// Reads size (at most 8) bytes of target memory as a little-endian number.
bool ReadBytes(u32 address, u32 size, u64* out) {
  u8 bytes[8] = {};
  if (size > 8 || !ReadByteBlock(address, size, bytes)) return false;
  u64 value = 0;
  for (u32 i = 0; i < size; ++i) value |= static_cast<u64>(bytes[i]) << (8 * i);
  *out = value;
  return true;
}

// A number's 8 bytes, lowest first.
void NumberBytes(u64 value, u8* bytes) {
  for (u32 i = 0; i < 8; ++i) bytes[i] = static_cast<u8>(value >> (8 * i));
}

// A register's word, or two registers' words for 8 bytes; false when the
// selected frame does not know them.
bool RegisterBits(u32 reg, u32 bytes, u64* out) {
  const bool wide = bytes > 4 && reg + 1 < 32;
  if (!FrameRegisterKnown(reg) || (wide && !FrameRegisterKnown(reg + 1))) return false;
  *out = ReadFrameRegister(reg);
  if (wide) *out |= static_cast<u64>(ReadFrameRegister(reg + 1)) << 32;
  return true;
}

// Where the steps since the last piece left the place.
enum PlaceKind { PlaceNone, PlaceValue, PlaceImplicit, PlaceRegister };

struct Outcome {
  enum Kind { Failed, Value, Memory, Register } kind = Failed;
  u64 bits = 0;    // a value
  bool pieced = false;  // a value of pieces: what they put together
  AssembledPieces pieces{};
  u32 address = 0; // a place in memory
  u32 reg = 0;     // a place in a register
};

class Machine {
 public:
  Outcome Execute(const ComputedStep* steps, u32 count) {
    for (u32 i = 0; i < count && !failed_; ++i) Step(steps[i]);
    if (failed_ || (pieces_ == 0 && noVariable_)) return Outcome{};
    Outcome o;
    if (pieces_ != 0) {
      // a place behind the last piece makes the list malformed
      if (place_ != PlaceNone) return Outcome{};
      if (!AssembledAnyKnown(assembled_)) return Outcome{};  // no piece gave anything
      o.kind = Outcome::Value;
      o.pieced = true;
      o.pieces = assembled_;
      return o;
    }
    switch (place_) {
      case PlaceValue:
        if (depth_ == 0) return Outcome{};
        o.kind = Outcome::Value;
        o.bits = ComputedEntryValue(Top());
        return o;
      case PlaceImplicit:
        o.kind = Outcome::Value;
        o.bits = implicit_;
        return o;
      case PlaceRegister:
        o.kind = Outcome::Register;
        o.reg = reg_;
        return o;
      case PlaceNone:
        if (depth_ == 0 || !ComputedEntryAddress(Top(), &o.address)) return Outcome{};
        o.kind = Outcome::Memory;
        return o;
    }
    return Outcome{};
  }

 private:
  Entry stack_[kStackDepth];
  u32 depth_ = 0;
  PlaceKind place_ = PlaceNone;
  u32 reg_ = 0;
  u64 implicit_ = 0;
  u32 implicitBytes_ = 0;
  AssembledPieces assembled_{};
  u32 pieces_ = 0;
  bool noVariable_ = false;    // the steps since the last piece read a slot that holds no variable
  bool frameRelative_ = false;  // the steps since the last piece counted from the frame
  bool failed_ = false;

  const Entry& Top() const { return stack_[depth_ - 1]; }
  void Push(const Entry& e) {
    if (depth_ >= kStackDepth) {
      failed_ = true;
      return;
    }
    stack_[depth_++] = e;
  }
  Entry Pop() {
    if (depth_ == 0) {
      failed_ = true;
      return Entry{0, 0, 0};
    }
    return stack_[--depth_];
  }

  void Binary(ComputedStepOp op) {
    const Entry b = Pop();
    const Entry a = Pop();
    if (failed_) return;
    Entry r{};
    if (!ComputeBinaryEntry(op, a, b, &r)) {
      failed_ = true;
      return;
    }
    Push(r);
  }

  // The piece's bits of the place the steps before it left, from its bit
  // offset on; what the place does not hold (an empty place: a part
  // optimized out; a caller's register a callee changed; bits beyond a
  // register pair or a value) is described but not known.
  void Piece(u32 bits, u32 offset) {
    if (bits == 0) {
      failed_ = true;
      return;
    }
    u8 number[8] = {};
    u8 block[kAssembledBytes + 8] = {};
    const u8* source = number;
    u32 sourceBytes = 8;
    u32 from = offset;
    bool known = !noVariable_;
    noVariable_ = false;
    const bool frameRelative = frameRelative_;
    frameRelative_ = false;
    switch (place_) {
      case PlaceValue:
        if (depth_ == 0) {
          failed_ = true;
          return;
        }
        NumberBytes(Top().bits, number);
        break;
      case PlaceImplicit:
        NumberBytes(implicit_, number);
        sourceBytes = implicitBytes_;
        break;
      case PlaceRegister: {
        const u64 end = (static_cast<u64>(offset) + bits + 7) / 8;
        const u32 bytes = end > 8 ? 8 : static_cast<u32>(end);
        u64 whole = 0;
        known = RegisterBits(reg_, bytes, &whole) && known;
        NumberBytes(whole, number);
        sourceBytes = bytes > 4 && reg_ + 1 < 32 ? 8 : 4;
        break;
      }
      case PlaceNone: {
        if (depth_ == 0) {  // an empty place
          known = false;
          break;
        }
        u32 address = 0;
        const u32 count = (offset % 8 + bits + 7) / 8;
        if (!ComputedEntryAddress(Top(), &address) || count > sizeof block ||
            !ReadByteBlock(address + offset / 8, count, block)) {
          failed_ = true;
          return;
        }
        source = block;
        sourceBytes = count;
        from = offset % 8;
        known = known && !HoldsNoVariable(address + offset / 8, count, frameRelative);
        break;
      }
    }
    if (!AppendAssembledBits(&assembled_, source, sourceBytes, from, bits, known)) {
      failed_ = true;
      return;
    }
    ++pieces_;
    if (depth_ != 0 && place_ != PlaceImplicit && place_ != PlaceRegister) --depth_;
    place_ = PlaceNone;
  }

  void Step(const ComputedStep& s) {
    const u64 wide = static_cast<u64>(s.high) << 32 | s.low;
    switch (s.op) {
      case StepConstant: Push(MakeEntry(wide, s.width, s.flags)); break;
      case StepRegister:
        if (!FrameRegisterKnown(s.reg)) {
          failed_ = true;
          return;
        }
        if (s.reg == kStackPointer) frameRelative_ = true;
        Push(MakeEntry(ReadFrameRegister(s.reg) + s.low, 0, 0));
        break;
      case StepRegisterTyped: {
        u64 bits = 0;
        if (!RegisterBits(s.reg, s.width, &bits)) {
          failed_ = true;
          return;
        }
        Push(MakeEntry(bits, s.width, s.flags));
        break;
      }
      case StepFrameBase:
        frameRelative_ = true;
        Push(MakeEntry(SelectedFrameBase() + s.low, 0, 0));
        break;
      case StepEntryRegister: {
        u64 value = 0;
        if (!ReadEntryValue(s.reg, &value)) {
          failed_ = true;
          return;
        }
        Push(MakeEntry(value, s.width, s.flags));
        break;
      }
      case StepDeref: {
        const Entry entry = Pop();
        u32 address = 0;
        u64 value = 0;
        const u32 size = s.width == 0 ? 4 : s.width;
        if (failed_ || !ComputedEntryAddress(entry, &address) || !ReadBytes(address, size, &value)) {
          failed_ = true;
          return;
        }
        // what is computed from a slot that holds no variable is not known
        if (HoldsNoVariable(address, size, frameRelative_)) noVariable_ = true;
        frameRelative_ = false;  // what it read is no longer an address in the frame
        Push(MakeEntry(value, s.reg, s.flags));
        break;
      }
      case StepDup:
        if (depth_ == 0) failed_ = true;
        else Push(Top());
        break;
      case StepDrop: Pop(); break;
      case StepOver:
      case StepPick: {
        const u32 index = s.op == StepOver ? 1 : s.low;
        if (index >= depth_) failed_ = true;
        else Push(stack_[depth_ - 1 - index]);
        break;
      }
      case StepSwap:
        if (depth_ < 2) failed_ = true;
        else std::swap(stack_[depth_ - 1], stack_[depth_ - 2]);
        break;
      case StepRot:
        if (depth_ < 3) {
          failed_ = true;
        } else {
          const Entry top = stack_[depth_ - 1];
          stack_[depth_ - 1] = stack_[depth_ - 2];
          stack_[depth_ - 2] = stack_[depth_ - 3];
          stack_[depth_ - 3] = top;
        }
        break;
      case StepAbs:
      case StepNeg:
      case StepNot: {
        const Entry a = Pop();
        Entry r{};
        if (failed_ || !ComputeUnaryEntry(static_cast<ComputedStepOp>(s.op), a, &r)) {
          failed_ = true;
          return;
        }
        Push(r);
        break;
      }
      case StepConvert:
      case StepReinterpret: {
        const Entry a = Pop();
        if (failed_) return;
        Push(ConvertComputedEntry(a, s.width, s.flags, s.op == StepReinterpret));
        break;
      }
      case StepStackValue: place_ = PlaceValue; break;
      case StepImplicit:
        place_ = PlaceImplicit;
        implicit_ = MakeEntry(wide, s.width, 0).bits;
        implicitBytes_ = s.width == 0 ? 4 : s.width;
        break;
      case StepInRegister:
        place_ = PlaceRegister;
        reg_ = s.reg;
        break;
      case StepPiece: Piece(s.low, s.high); break;
      default: Binary(static_cast<ComputedStepOp>(s.op)); break;
    }
  }
};

Outcome Run(const ComputedStep* steps, u32 count) {
  Machine m;
  return m.Execute(steps, count);
}

}  // namespace

void ReadComputedValue(const ScopeRecord& record, ValueRecord* v) { ReadComputedProgram(record.location, v); }

void ReadComputedProgram(u32 program, ValueRecord* v) {
  ComputedStep steps[kMaxComputedSteps];
  u32 count = 0;
  Outcome o;
  if (LoadComputedProgram(program, steps, &count)) o = Run(steps, count);
  v->baseRegister = 0;
  v->auxiliary = 0;
  v->value = 0;
  v->high = 0;
  switch (o.kind) {
    case Outcome::Value:
      // bytes no piece gave, among them those behind the last piece, are
      // not known
      if (o.pieced) SetAssembledValue(v, o.pieces);
      else SetPlacelessValue(v, o.bits);
      break;
    case Outcome::Memory:
      v->kind = LocAbsolute;
      v->location = o.address;
      break;
    case Outcome::Register:
      v->kind = LocRegister;
      v->location = o.reg;
      DropUnknownRegisterPlace(v);
      break;
    case Outcome::Failed:
      v->kind = LocNoValue;
      v->location = 0;
      break;
  }
}

bool ComputeValueProgram(u32 handle, u64* value) {
  ComputedStep steps[kMaxComputedSteps];
  u32 count = 0;
  if (!LoadComputedProgram(handle, steps, &count)) return false;
  const Outcome o = Run(steps, count);
  if (o.kind != Outcome::Value) return false;
  if (o.pieced) {
    if (o.pieces.bits > 64 || !AssembledAllKnown(o.pieces)) return false;
    *value = AssembledLowBits(o.pieces);
    if (o.pieces.bits < 64) *value &= (u64{1} << o.pieces.bits) - 1;
    return true;
  }
  *value = o.bits;
  return true;
}
