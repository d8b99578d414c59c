// ValueRecord: the evaluator's typed value of one sub-expression, laid out
// field for field like a scope record so that a variable's record becomes a
// value directly.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/types/basic_types.h"

// Bits of the kind word; its low byte is the location kind.
constexpr u16 KindValue = 0x8000;    // the value field holds the value
constexpr u16 KindAddress = 0x4000;  // the value field holds an address
// The load of the value read memory that is not there (outside the memory
// map, refused by the emulator): the value field holds what the read gave,
// and the evaluator refuses the value where it is used (not where only its
// place is: '&', SIZEOF, the left side of '=').
constexpr u16 KindReadFault = 0x2000;
// A value that the debug information gives without a place (a constant, a
// value computed from others, a variable read from its pieces, or a member
// of one): it is the variable's, but it cannot be changed. Gone once an
// operator makes a new value of it.
constexpr u16 KindFixed = 0x1000;
// A structure that a call left partly in registers (LocRegister: from the
// location field's register to r9) and partly on the stack (its words
// after r9 from the address in the upper word field on); or such a
// structure in the function's frame home of it (LocAbsolute), which may
// lack some register words yet (split_argument.h).
constexpr u16 KindSplitArgument = 0x0800;
constexpr u16 KindLocationMask = 0x00FF;

// Location kinds.
enum LocationKind : u8 {
  LocNone = 0,
  LocStatic = 3,    // static variable at an address
  LocFrame = 4,     // offset from the selected frame's base
  LocRegister = 5,  // register variable
  LocAbsolute = 6,  // object at an absolute address
  LocNoValue = 7,   // a variable in scope that has no value at this point (GCC -O2)
};

struct ValueRecord {
  u16 kind;
  u32 location;      // address, frame offset or register number
  TypeId type;       // 0xFFFFFFFF for an untyped number
  u32 auxiliary;     // bit field: (width << 8) | bit position
  u32 precedence;    // the minimum precedence of the owning parse level
  u32 value;
  u32 baseRegister;  // frame base register + 1, or a static's base register
  u32 high;          // an 8-byte integer's upper word beside the value field
};

inline bool HasValue(const ValueRecord& v) { return (v.kind & KindValue) != 0; }
inline bool HasAddress(const ValueRecord& v) { return (v.kind & KindAddress) != 0; }
inline bool HasValueOrAddress(const ValueRecord& v) { return (v.kind & (KindValue | KindAddress)) != 0; }
inline u8 LocationOf(const ValueRecord& v) { return static_cast<u8>(v.kind & KindLocationMask); }
// A variable that has no value at the point looked at, or an expression
// over one: it has a type but neither a value nor a place.
inline bool IsNoValue(const ValueRecord& v) { return LocationOf(v) == LocNoValue; }
