// What the first value printed since an output capture began was: its
// location and, for the expandable displays, its kind, bounds and members.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/types/value_record.h"
#include "debuginfo/types/member_list.h"

// Print modes of FormatValue.
enum PrintMode : i16 {
  PrintFull = 0,     // numbers with their hex form, an aggregate's address
  PrintCompact = 1,  // radix-dependent numbers only
  PrintFetch = 2,    // no text; the value goes to the evaluator
};

// Kinds of InspectSource.
enum InspectKind : u16 {
  InspectNothing = 0,
  InspectScalar = 1,   // scalar, enumeration or function
  InspectPointer = 2,  // pointer (string)
  InspectStruct = 3,   // structure, union or class
  InspectArray = 4,
};

struct InspectSourceBlock {
  u16 kind;
  u16 count;       // structures: members printed; pointers: 1 or string length + 1
  u16 shownCount;  // structures: the record's member count
  ValueRecord value;
  MemberWalk members;  // structures: where the member list starts
  u32 elementSize;     // arrays
  u32 totalSize;       // arrays
};

struct ValueLocationBlock {
  i16 isRegister;
  u16 registerNumber;  // 0xFFFF: nothing recorded yet
  u32 address;
};

extern InspectSourceBlock InspectSource;
extern ValueLocationBlock ValueLocation;
// Raised while the members of a base class are printed or walked.
extern i16 BaseClassDepth;

// Forgets the first value: InspectSource's kind and ValueLocation's register.
void ResetInspectSource();
