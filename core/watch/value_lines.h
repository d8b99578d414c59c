// Value lines of the Watch, Local and Inspect windows: what a value
// expands into, and the text and expression of its child lines (members,
// elements, a pointer's target).
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/types/value_record.h"
#include "debuginfo/values/inspect_source.h"

// What a value expands into: kind (InspectPointer, InspectStruct,
// InspectArray; anything else does not expand) and the number of children.
struct ExpandInfo {
  u16 kind;
  u32 count;        // children (arrays at most DisplayLineLimit)
  u32 elementSize;  // arrays
  u32 totalSize;    // arrays
  TypeId type;      // the value's type
};
void DescribeExpandable(ValueRecord* value, ExpandInfo* info);
inline bool IsExpandable(const ExpandInfo& info) { return info.kind >= InspectPointer && info.kind <= InspectArray; }

// Display classes (ValueClassCode): a structure, union or array; a pointer
// (a table pointer or a basic one, a char pointer too).
inline bool IsAggregateClass(i32 c) { return c >= 0 && (c & 0xC0) == 0xC0; }
inline bool IsPointerClass(i32 c) { return c >= 0 && (c & 0x60) != 0 && (c & 0x80) == 0; }

// The name of data member n of a structure type; false when it has none.
bool StructMemberName(TypeId type, u32 n, char* out, u32 size);

// One child line: its expression, its text (indent, marker column, the
// label and " = " and the value) and what it expands into.
struct ChildLine {
  char expression[256];
  char text[200];
  ExpandInfo info;
  bool evaluated;
};
// Child i of a parent at depth (the child's indent is 4 + 2 * depth blanks,
// its marker in the last of them); false when the child's expression does
// not fit.
bool BuildChildLine(const char* parentExpression, const ExpandInfo& parent, u32 i, int depth, u32 scope,
                    ChildLine* out);
// Evaluates an expression in the scope (typed, without assignment); false
// when it does not evaluate. The error word is kept.
bool EvaluateInScope(const char* expression, u32 scope, ValueRecord* value);

// The Inspect window's lines, built in WatchScope. flags bit 7: only the
// layout of a child line (4 blanks, 2 more per depth level of bits 12 to
// 15, then the text); otherwise " (type )expression = value".
u32 FormatValueLine(u16 flags, const char* text, char* out, u32 size);
// "  [index] = value" for element index of the parent (low nibble of the
// flags 2: a pointer parent shown as a range).
u32 FormatElementLine(u16 flags, const char* parentExpression, char* out, u32 size, i32 index);
// "  (type )name = value" for data member n of the structure parent.
u32 FormatMemberLine(const char* parentExpression, char* out, u32 size, u32 n);
// A child line's own expression from its parent's and the line text: an
// element line "  [3] = ..." (index flag: the parent is a pointer shown as
// a range) or a member line "  (type )name = ...".
bool BuildElementExpression(u16 flags, const char* lineText, const char* parentExpression, char* out, u32 size);
bool BuildMemberExpression(const char* lineText, const char* parentExpression, char* out, u32 size);
