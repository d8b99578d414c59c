// The stack machine of computed places, the pieces it puts together and the
// entry values it takes from the caller's call.
#include "debuginfo/values/computed_value.h"

#include <utility>

#include "core/target/memory_map.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/computed_places.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/computed_entry.h"
#include "debuginfo/values/entry_values.h"
#include "debuginfo/values/piece_value.h"
#include "debuginfo/values/selected_frame.h"
#include "debuginfo/values/value_access.h"

namespace {
constexpr u32 kStackDepth = 64;
constexpr u32 kValueBits = 64;

using Entry = ComputedEntry;
Entry MakeEntry(u64 bits, u8 width, u8 flags) { return MakeComputedEntry(bits, width, flags); }

// Reads size bytes of target memory (little-endian); false when they lie
// outside the memory map.
bool ReadBytes(u32 address, u32 size, u64* out) {
  if (size == 0 || size > 8 || !IsMappedRange(address, size)) return false;
  const i16 savedFault = MemoryFault;
  MemoryFault = 0;
  u64 value = 0;
  for (u32 i = 0; i < size; ++i) value |= static_cast<u64>(ReadTargetByte(address + i) & 0xFF) << (8 * i);
  const bool ok = MemoryFault == 0;
  MemoryFault = savedFault;
  *out = value;
  return ok;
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
  u32 pieceBits = 0;  // a value of pieces: the bits they describe
  u32 address = 0; // a place in memory
  u32 reg = 0;     // a place in a register
  u32 unknown = 0; // a value of pieces: the bytes no piece gave (bit n: byte n)
};

class Machine {
 public:
  Outcome Execute(const ComputedStep* steps, u32 count) {
    for (u32 i = 0; i < count && !failed_; ++i) Step(steps[i]);
    if (failed_) return Outcome{};
    Outcome o;
    if (pieces_ != 0) {
      const u32 all = resultBits_ >= 64 ? 0xFFu : (1u << (resultBits_ / 8)) - 1;
      if (unknown_ == all) return Outcome{};  // no piece gave anything
      o.kind = Outcome::Value;
      o.bits = result_;
      o.pieceBits = resultBits_;
      o.unknown = unknown_;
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
  u64 result_ = 0;
  u32 resultBits_ = 0;
  u32 pieces_ = 0;
  u32 unknown_ = 0;  // the bytes of empty pieces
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

  // The piece's bits of the place the steps before it left.
  void Piece(u32 bits, u32 offset) {
    if (bits == 0 || offset >= kValueBits || bits > kValueBits - offset || resultBits_ + bits > kValueBits) {
      failed_ = true;
      return;
    }
    const u32 bytes = (offset + bits + 7) / 8;
    u64 whole = 0;
    switch (place_) {
      case PlaceValue:
        if (depth_ == 0) {
          failed_ = true;
          return;
        }
        whole = Top().bits;
        break;
      case PlaceImplicit: whole = implicit_; break;
      case PlaceRegister:
        if (!RegisterBits(reg_, bytes, &whole)) {
          // a caller's register a callee changed: a part optimized out
          if (offset != 0 || bits % 8 != 0 || resultBits_ % 8 != 0) {
            failed_ = true;
            return;
          }
          unknown_ |= ((1u << (bits / 8)) - 1) << (resultBits_ / 8);
        }
        break;
      case PlaceNone:
        if (depth_ == 0) {
          // an empty place: that part of the value was optimized out; whole
          // bytes of it are marked so, anything else has no value at all
          if (offset != 0 || bits % 8 != 0 || resultBits_ % 8 != 0) {
            failed_ = true;
            return;
          }
          unknown_ |= ((1u << (bits / 8)) - 1) << (resultBits_ / 8);
          break;
        }
        u32 address = 0;
        if (!ComputedEntryAddress(Top(), &address) || !ReadBytes(address, bytes, &whole)) {
          failed_ = true;
          return;
        }
        break;
    }
    const u64 mask = bits >= 64 ? ~u64{0} : (u64{1} << bits) - 1;
    result_ |= ((whole >> offset) & mask) << resultBits_;
    resultBits_ += bits;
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
      case StepFrameBase: Push(MakeEntry(SelectedFrameBase() + s.low, 0, 0)); break;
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
        if (failed_ || !ComputedEntryAddress(entry, &address) ||
            !ReadBytes(address, s.width == 0 ? 4 : s.width, &value)) {
          failed_ = true;
          return;
        }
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

// The value's bytes as a variable of the type holds them: cut to its size
// (a char's or short's sign kept as a narrow load keeps it).
void SetValueBits(ValueRecord* v, u64 bits) {
  const u32 size = TypeSize(v->type);
  if (size != 0 && size < 8) bits &= (u64{1} << (8 * size)) - 1;
  v->kind = KindValue | LocNone;
  v->location = 0;
  v->value = static_cast<u32>(bits);
  v->high = static_cast<u32>(bits >> 32);
  // A pointer's value is the address it holds.
  ValueRecord probe = *v;
  const i32 typeClass = ValueClassCode(&probe);
  if (typeClass > 0 && (typeClass & BasicPointerBits) && !(typeClass & BasicTypeMark)) v->kind = KindAddress | LocNone;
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
      SetValueBits(v, o.bits);
      // Bytes no piece gave, among them those behind the last piece.
      if (o.pieceBits != 0) MarkUndescribedBytes(v, o.unknown | BytesBeyondPieces(v->type, o.pieceBits / 8));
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
  if (o.kind != Outcome::Value || o.unknown != 0) return false;
  *value = o.bits;
  return true;
}
