// The C expressions of child lines: an array element, a pointer's target
// and a structure member, each built from its parent's expression so that
// the child can be evaluated, expanded, watched or changed in turn.
#pragma once
#include "core/runtime/core_types.h"

// 0 a name or a parenthesised expression followed only by bracketed index
// groups, 1 the same after leading '*' characters, 2 anything else.
int ClassifyExpression(const char* text);
// Removes the first n characters.
void DeleteLeadingChars(char* text, u32 n);
// Puts prefix in front of the text (size bytes); false when it would not fit.
bool InsertPrefix(char* text, u32 size, const char* prefix);
// text starts at an opening character: the position after its matching
// closing one (brackets nest, quoted text is skipped), null when none.
const char* FindClosing(const char* text, char open, char close);

// Element index of an array parent: "s.a" gives "s.a[3]", "*p" "(*p)[3]".
bool ArrayElementExpression(const char* parent, i32 index, char* out, u32 size);
// The target of a pointer parent: "*p", "*(s.p)"; with range true the
// index-th element of a pointer shown as a range: "*(p+2)", "*(p-1)".
bool PointerTargetExpression(const char* parent, i32 index, bool range, char* out, u32 size);
// A member: "s.m", "*p" gives "p->m", "**pp" "(*pp)->m".
bool MemberExpression(const char* parent, const char* member, char* out, u32 size);
