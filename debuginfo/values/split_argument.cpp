// Arguments that a call left partly in r6 to r9 and partly on the stack:
// read into a value, or kept as a structure over both.
#include "debuginfo/values/split_argument.h"

#include "core/target/target_memory.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/value_access.h"

namespace {
// The argument's word n: a register up to r9, then the stack's words.
u32 SplitWord(u32 firstRegister, u32 stackAddress, u32 n) {
  const u32 registers = kLastArgumentRegister + 1 - firstRegister;
  return n < registers ? ReadFrameRegister(firstRegister + n) : ReadTargetWord(stackAddress + 4 * (n - registers));
}

void ReadTwoWords(ValueRecord* v, u32 firstRegister, u32 stackAddress, u32 firstWord) {
  v->kind = KindFixed | KindValue | LocNone;
  v->value = SplitWord(firstRegister, stackAddress, firstWord);
  v->high = SplitWord(firstRegister, stackAddress, firstWord + 1);
  v->location = 0;
  v->baseRegister = 0;  // every byte is there
  v->auxiliary = 0;
}
}  // namespace

void MakeSplitArgument(ValueRecord* v, u32 firstRegister, u32 stackAddress) {
  if (firstRegister > kLastArgumentRegister) return;
  if (TypeSize(v->type) <= 8) {
    ReadTwoWords(v, firstRegister, stackAddress, 0);
    return;
  }
  v->kind = KindSplitArgument | LocRegister;
  v->location = firstRegister;
  v->high = stackAddress;
  v->baseRegister = 0;
  v->auxiliary = 0;
}

void KeepStoredHomeWords(ValueRecord* v, const SplitArgumentHome& home) {
  if (home.unstored == 0 || LocationOf(*v) != LocFrame) return;
  if (ValueClassCode(v) != ClassCodeAggregate) {
    v->kind = LocNoValue;
    return;
  }
  u32 registerValue = 0;
  int isRegister = 0;
  const u32 address = ValueAddress(v, &registerValue, &isRegister);
  v->kind = KindSplitArgument | LocAbsolute;
  v->location = address;
  v->high = home.registerWords << 8 | home.unstored;
  v->value = 0;
  v->baseRegister = 0;
  v->auxiliary = 0;
}

namespace {
// A member of a structure in its home: at its place there, or no value
// where one of its words is a register's the home does not hold yet.
void PlaceHomeMember(const ValueRecord& owner, u32 offset, u32 size, u32 bitField, ValueRecord* member) {
  const u32 registers = owner.high >> 8, unstored = owner.high & 0xFF;
  const u32 first = offset / 4, last = (offset + (size != 0 ? size : 1) - 1) / 4;
  for (u32 word = first; word <= last && word < registers; ++word)
    if (unstored & (1u << word)) {
      member->kind = LocNoValue;
      return;
    }
  member->kind = static_cast<u16>((member->kind & ~(KindLocationMask | KindSplitArgument)) | LocAbsolute);
  member->location = owner.location + offset;
  member->baseRegister = 0;
  member->auxiliary = bitField;
}
}  // namespace

bool PlaceSplitMember(const ValueRecord& owner, u32 offset, u32 size, u32 bitField, ValueRecord* member) {
  if (LocationOf(owner) == LocAbsolute) {
    PlaceHomeMember(owner, offset, size, bitField, member);
    return true;
  }
  const u32 registers = kLastArgumentRegister + 1 - owner.location;
  const u32 first = offset / 4, last = (offset + (size != 0 ? size : 1) - 1) / 4;
  if (last < registers) return false;
  const u32 stackAddress = owner.high;
  if (first >= registers) {
    member->kind = static_cast<u16>((member->kind & ~(KindLocationMask | KindSplitArgument)) | LocAbsolute);
    member->location = stackAddress + offset - 4 * registers;
    member->baseRegister = 0;
    member->auxiliary = bitField;
    return true;
  }
  if (size <= 8 && offset % 4 == 0 && bitField == 0) {
    ReadTwoWords(member, owner.location, stackAddress, first);
    return true;
  }
  member->kind = LocNoValue;
  return true;
}
