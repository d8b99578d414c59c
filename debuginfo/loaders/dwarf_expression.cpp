// Translating DWARF location and value expressions into computed-place steps.
#include "debuginfo/loaders/dwarf_expression.h"

#include "debuginfo/loaders/dwarf_cursor.h"

namespace {
// The literal, register and base-register operations take 32 consecutive codes each, so the number
// is the code minus the first one: 0x53 - OpReg0 gives register 3.
enum : u8 {
  OpAddr = 0x03, OpDeref = 0x06, OpConst1u = 0x08, OpConst1s = 0x09, OpConst2u = 0x0A, OpConst2s = 0x0B,
  OpConst4u = 0x0C, OpConst4s = 0x0D, OpConst8u = 0x0E, OpConst8s = 0x0F, OpConstu = 0x10, OpConsts = 0x11,
  OpPick = 0x15, OpPlusUconst = 0x23, OpLit0 = 0x30, OpLit31 = 0x4F, OpReg0 = 0x50, OpReg31 = 0x6F,
  OpBreg0 = 0x70, OpBreg31 = 0x8F, OpRegx = 0x90, OpFbreg = 0x91, OpBregx = 0x92, OpPiece = 0x93,
  OpDerefSize = 0x94, OpNop = 0x96, OpCallFrameCfa = 0x9C, OpBitPiece = 0x9D, OpImplicitValue = 0x9E,
  OpStackValue = 0x9F, OpEntryValue = 0xA3, OpConstType = 0xA4, OpRegvalType = 0xA5, OpDerefType = 0xA6,
  OpConvert = 0xA8, OpReinterpret = 0xA9, OpGnuUninit = 0xE1, OpGnuEntryValue = 0xF3, OpGnuConstType = 0xF4,
  OpGnuRegvalType = 0xF5, OpGnuDerefType = 0xF6, OpGnuConvert = 0xF7, OpGnuReinterpret = 0xF9,
};
// Matches the 32 registers the one-byte forms can name. Register numbers from LEB128 operands are
// tested against it because a step keeps them in a u8.
constexpr u32 kRegisterCount = 32;
// A step carries its constant in two 32-bit words, so 8 bytes is the most it can hold.
constexpr u32 kMaxImplicitBytes = 8;

// The operations without operands that map to one step each.
struct PlainOperation {
  u8 code;
  ComputedStepOp step;
};
// This table is searched before the switch in TranslateDwarfExpression, so an operation listed
// here never reaches a case there. An operation with operands must not be added, or its operand
// bytes would be read as operations.
constexpr PlainOperation kPlainOperations[] = {
    {0x12, StepDup}, {0x13, StepDrop}, {0x14, StepOver}, {0x16, StepSwap}, {0x17, StepRot},
    {0x19, StepAbs}, {0x1A, StepAnd}, {0x1B, StepDiv}, {0x1C, StepMinus}, {0x1D, StepMod},
    {0x1E, StepMul}, {0x1F, StepNeg}, {0x20, StepNot}, {0x21, StepOr},   {0x22, StepPlus},
    {0x24, StepShl}, {0x25, StepShr}, {0x26, StepShra}, {0x27, StepXor}, {0x29, StepEq},
    {0x2A, StepGe},  {0x2B, StepGt},  {0x2C, StepLe},  {0x2D, StepLt},   {0x2E, StepNe},
    {OpStackValue, StepStackValue},
};

// The steps being written (or only counted when out is null).
struct StepWriter {
  ComputedStep* out;
  // Advances even when out is null, so a checking pass meets the step limit at the same operation
  // as a writing pass.
  u32 count;
  bool full;
  void Add(ComputedStep s) {
    // A step over the limit is dropped, but parsing goes on, so an operand that overruns further
    // along is still reported as a format error.
    if (count >= kMaxComputedSteps) {
      full = true;
      return;
    }
    if (out) out[count] = s;
    ++count;
  }
  void Constant(u64 value, u8 width = 0, u8 flags = 0) {
    // The low word goes first, then the high one: -1 becomes 0xFFFFFFFF in both. Width 0 means the
    // plain, untyped word.
    Add(ComputedStep{StepConstant, width, flags, 0, static_cast<u32>(value), static_cast<u32>(value >> 32)});
  }
};

// The value of size (at most 8) little-endian bytes.
u64 LittleEndianValue(const u8* bytes, u32 size) {
  u64 value = 0;
  // Each byte is widened before the shift, which reaches 56 bits for the eighth. The bytes 34 12
  // (hex) give 0x1234.
  for (u32 i = 0; i < size; ++i) value |= static_cast<u64>(bytes[i]) << (8 * i);
  return value;
}

// A base type operand: its width, or the plain word for offset 0. Only
// looked up when steps are written.
bool TypeOperand(u32 offset, bool resolve, u8* width, u8* flags) {
  *width = 0;
  *flags = 0;
  // A checking pass accepts every type offset, so an expression that passed the check can still
  // turn out unusable once its steps are written.
  if (offset == 0 || !resolve) return true;
  return Dwarf2BaseTypeWidth(offset, width, flags);
}

// The register an entry value names: DW_OP_regN, DW_OP_regx or a typed
// register read; false for anything else.
bool EntryRegister(const u8* block, u32 length, bool resolve, ComputedStep* step) {
  // The block gets a cursor of its own, so its operands cannot run into the bytes after it. A
  // truncated operand inside makes the entry value unusable, not an overrun of the outer
  // expression.
  DwarfCursor c = MakeDwarfCursor(block, length);
  const u8 op = ReadDwarfU8(c);
  u32 reg = 0;
  u8 width = 0, flags = 0;
  if (op >= OpReg0 && op <= OpReg31) {
    reg = op - OpReg0;
  } else if (op == OpRegx) {
    reg = ReadUleb128(c);
  } else if (op == OpRegvalType || op == OpGnuRegvalType) {
    reg = ReadUleb128(c);
    if (!TypeOperand(ReadUleb128(c), resolve, &width, &flags)) return false;
  } else {
    return false;
  }
  // The block must be exactly one register operation: bytes left over would mean a computation on
  // the entry value, which a single step cannot express.
  if (c.bad || DwarfBytesLeft(c) != 0 || reg >= kRegisterCount) return false;
  *step = ComputedStep{StepEntryRegister, width, flags, static_cast<u8>(reg), 0, 0};
  return true;
}
}  // namespace

int TranslateDwarfExpression(const u8* expression, u32 length, bool valueExpression, ComputedStep* steps,
                             u32* count) {
  DwarfCursor c = MakeDwarfCursor(expression, length);
  StepWriter w{steps, 0, false};
  const bool resolve = steps != nullptr;
  bool usable = true;
  // Ends at the first unusable operation, because the operand length of an unknown one is not
  // known and the bytes after it cannot be told apart. A bad cursor has 0 bytes left and ends it
  // too.
  while (usable && DwarfBytesLeft(c) > 0) {
    const u8 op = ReadDwarfU8(c);
    bool plain = false;
    for (const PlainOperation& p : kPlainOperations) {
      if (p.code != op) continue;
      w.Add(ComputedStep{p.step, 0, 0, 0, 0, 0});
      plain = true;
      break;
    }
    if (plain) continue;
    if (op >= OpLit0 && op <= OpLit31) {
      w.Constant(op - OpLit0);
    } else if (op >= OpReg0 && op <= OpReg31) {
      w.Add(ComputedStep{StepInRegister, 0, 0, static_cast<u8>(op - OpReg0), 0, 0});
    } else if (op >= OpBreg0 && op <= OpBreg31) {
      const i32 offset = ReadSleb128(c);
      // The signed offset is kept as its 32-bit pattern: the operand byte 0x78 reads as -8 and is
      // stored as 0xFFFFFFF8.
      w.Add(ComputedStep{StepRegister, 0, 0, static_cast<u8>(op - OpBreg0), static_cast<u32>(offset), 0});
    } else {
      switch (op) {
        case OpAddr: w.Constant(ReadDwarfU32(c)); break;
        case OpDeref: w.Add(ComputedStep{StepDeref, 0, 0, 0, 0, 0}); break;
        case OpConst1u: w.Constant(ReadDwarfU8(c)); break;
        // The cast to i8 must come before the widening: 0xFF then becomes -1 in all 64 bits, where
        // widening the unsigned byte would give 255.
        case OpConst1s: w.Constant(static_cast<u64>(static_cast<int64_t>(static_cast<i8>(ReadDwarfU8(c))))); break;
        case OpConst2u: w.Constant(ReadDwarfU16(c)); break;
        case OpConst2s: w.Constant(static_cast<u64>(static_cast<int64_t>(static_cast<i16>(ReadDwarfU16(c))))); break;
        case OpConst4u: w.Constant(ReadDwarfU32(c)); break;
        case OpConst4s: w.Constant(static_cast<u64>(static_cast<int64_t>(static_cast<i32>(ReadDwarfU32(c))))); break;
        case OpConst8u:
        case OpConst8s: w.Constant(ReadDwarfU64(c)); break;
        case OpConstu: w.Constant(ReadUleb128Wide(c)); break;
        case OpConsts: w.Constant(static_cast<u64>(ReadSleb128Wide(c))); break;
        case OpPick: w.Add(ComputedStep{StepPick, 0, 0, 0, ReadDwarfU8(c), 0}); break;
        case OpPlusUconst:
          // Becomes two steps, a constant and an addition, so it uses two places of the step
          // limit.
          w.Constant(ReadUleb128Wide(c));
          w.Add(ComputedStep{StepPlus, 0, 0, 0, 0, 0});
          break;
        case OpRegx: {
          const u32 reg = ReadUleb128(c);
          // The step added below may hold a truncated number (256 becomes 0), but usable is
          // already false and the whole program is refused.
          if (reg >= kRegisterCount) usable = false;
          w.Add(ComputedStep{StepInRegister, 0, 0, static_cast<u8>(reg), 0, 0});
          break;
        }
        case OpFbreg:
          w.Add(ComputedStep{StepFrameBase, 0, 0, 0, static_cast<u32>(ReadSleb128(c)), 0});
          break;
        case OpBregx: {
          const u32 reg = ReadUleb128(c);
          const i32 offset = ReadSleb128(c);
          if (reg >= kRegisterCount) usable = false;
          w.Add(ComputedStep{StepRegister, 0, 0, static_cast<u8>(reg), static_cast<u32>(offset), 0});
          break;
        }
        case OpPiece: {
          const u32 size = ReadUleb128(c);
          if (size == 0 || size > kMaxPiecedBytes) usable = false;
          // Both piece operations give their size in bits, so a 4-byte piece is stored as 32. Only
          // DW_OP_bit_piece has an offset, in the second word.
          w.Add(ComputedStep{StepPiece, 0, 0, 0, size * 8, 0});
          break;
        }
        case OpBitPiece: {
          const u32 bits = ReadUleb128(c);
          const u32 offset = ReadUleb128(c);
          if (bits == 0 || bits > kMaxPiecedBytes * 8) usable = false;
          w.Add(ComputedStep{StepPiece, 0, 0, 0, bits, offset});
          break;
        }
        case OpDerefSize: {
          const u8 size = ReadDwarfU8(c);
          if (size == 0 || size > 4) usable = false;
          w.Add(ComputedStep{StepDeref, size, 0, 0, 0, 0});
          break;
        }
        case OpNop:
        // Adds no step, so an expression of nothing else ends with count 0 and is unusable.
        case OpGnuUninit: break;
        case OpCallFrameCfa: w.Add(ComputedStep{StepFrameBase, 0, 0, 0, 0, 0}); break;
        case OpImplicitValue: {
          const u32 size = ReadUleb128(c);
          const u8* bytes = TakeDwarfBytes(c, size);
          // Tested before the size limit, so a block running past the end is an overrun even when
          // its size would also be refused.
          if (bytes == nullptr) break;
          if (size == 0 || size > kMaxImplicitBytes) {
            usable = false;
            break;
          }
          const u64 value = LittleEndianValue(bytes, size);
          w.Add(ComputedStep{StepImplicit, static_cast<u8>(size), 0, 0, static_cast<u32>(value),
                             static_cast<u32>(value >> 32)});
          break;
        }
        case OpEntryValue:
        case OpGnuEntryValue: {
          const u32 size = ReadUleb128(c);
          const u8* block = TakeDwarfBytes(c, size);
          if (block == nullptr) break;
          ComputedStep step{};
          if (!EntryRegister(block, size, resolve, &step)) usable = false;
          w.Add(step);
          break;
        }
        case OpConstType:
        case OpGnuConstType: {
          const u32 type = ReadUleb128(c);
          const u8 size = ReadDwarfU8(c);
          const u8* bytes = TakeDwarfBytes(c, size);
          if (bytes == nullptr) break;
          // Width stays 0 for the plain word and in a checking pass, so the comparison of size
          // with width applies only to a resolved base type.
          u8 width = 0, flags = 0;
          // The size byte is the base type's size: a constant of another
          // size is no value of that type.
          if (size == 0 || size > kMaxImplicitBytes || !TypeOperand(type, resolve, &width, &flags) ||
              (width != 0 && size != width)) {
            usable = false;
            break;
          }
          w.Constant(LittleEndianValue(bytes, size), width, flags);
          break;
        }
        case OpRegvalType:
        case OpGnuRegvalType: {
          const u32 reg = ReadUleb128(c);
          u8 width = 0, flags = 0;
          // The type operand is read before the register is tested, so a truncated one still marks
          // the cursor bad when the register is out of range.
          if (!TypeOperand(ReadUleb128(c), resolve, &width, &flags) || reg >= kRegisterCount) usable = false;
          w.Add(ComputedStep{StepRegisterTyped, width, flags, static_cast<u8>(reg), 0, 0});
          break;
        }
        case OpDerefType:
        case OpGnuDerefType: {
          const u8 size = ReadDwarfU8(c);
          u8 width = 0, flags = 0;
          if (!TypeOperand(ReadUleb128(c), resolve, &width, &flags) || size == 0 || size > 8) usable = false;
          // The fourth field, which holds the register number in register steps, carries the base
          // type's width here; the second holds the number of bytes to read.
          w.Add(ComputedStep{StepDeref, size, flags, width, 0, 0});
          break;
        }
        case OpConvert:
        case OpGnuConvert:
        case OpReinterpret:
        case OpGnuReinterpret: {
          u8 width = 0, flags = 0;
          if (!TypeOperand(ReadUleb128(c), resolve, &width, &flags)) usable = false;
          const bool convert = op == OpConvert || op == OpGnuConvert;
          w.Add(ComputedStep{convert ? StepConvert : StepReinterpret, width, flags, 0, 0, 0});
          break;
        }
        default:
          usable = false;  // an operation this reader does not evaluate (branches, calls, TLS, ...)
          break;
      }
    }
  }
  // Must come before the other tests: a read past the end returns 0, which can also clear usable.
  // A DW_OP_piece with its size missing reads size 0, yet it is a format error.
  if (c.bad) return DwarfExpressionOverrun;
  if (!usable || w.full || w.count == 0) return DwarfExpressionUnusable;
  // The closing step counts against the limit too, so a program that fills it exactly is usable as
  // a location but not as a value.
  if (valueExpression) w.Add(ComputedStep{StepStackValue, 0, 0, 0, 0, 0});
  if (w.full) return DwarfExpressionUnusable;
  *count = w.count;
  return DwarfExpressionOk;
}

bool StoreDwarfExpression(const u8* expression, u32 length, bool valueExpression, u32* handle) {
  *handle = 0;
  if (expression == nullptr) return true;
  ComputedStep steps[kMaxComputedSteps];
  u32 count = 0;
  // An overrun is treated like an unusable expression here: the handle stays 0 and the result is
  // true, so callers see false only when the pool is full.
  if (TranslateDwarfExpression(expression, length, valueExpression, steps, &count) != DwarfExpressionOk) return true;
  *handle = StoreComputedProgram(steps, count);
  return *handle != 0;
}

bool StoreDwarfConstant(const u8* block, u64 number, u32 width, u32* handle) {
  *handle = 0;
  if (width == 0 || width > kMaxImplicitBytes) return true;
  // A block is cut to width bytes, while a number is passed on with all its 64 bits and only
  // labelled with the width.
  const u64 value = block != nullptr ? LittleEndianValue(block, width) : number;
  const ComputedStep step{StepImplicit, static_cast<u8>(width), 0, 0, static_cast<u32>(value),
                          static_cast<u32>(value >> 32)};
  *handle = StoreComputedProgram(&step, 1);
  return *handle != 0;
}
