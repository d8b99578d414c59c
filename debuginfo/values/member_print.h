// The members of structures, unions and classes: the member printer in its
// two forms and the walk to data member n.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/types/value_record.h"
#include "debuginfo/types/type_records.h"

// How deep base classes are followed.
constexpr i16 BaseClassDepthLimit = 16;

// The member's own value: its type, and its place inside the owner (the
// structure or base class that holds it); false for a static member whose
// symbol is missing.
bool MemberValue(const ValueRecord& owner, const MemberEntry& entry, ValueRecord* member);

// Results of PrintMember.
enum MemberPrintResult { MemberPrinted = 1, MemberSkipped = 0, MemberLineFull = -1 };
// Prints one member: PrintCompact inside a structure's braces (',' when
// comma is set, "qualifier::", the name, '=' and the compact value);
// PrintFull one member per line (the value listings' new line, two blanks,
// the member's type, "qualifier::", the name, " = " and the full value).
// A member without a name, or a static member whose symbol is missing,
// prints nothing. qualifier may be null.
int PrintMember(const ValueRecord& owner, const MemberEntry& entry, i16 mode, bool comma, const char* qualifier);

// The new line of value listings: nothing while the back trace lists a
// caller's locals, a plain newline outside the command area or into a
// capture, else the console's paged newline. True when the listing is to
// stop.
bool ValueListingNewLine();

// Finds data member n of a structure value, counting the members the
// structure printer shows: its own first, then those of its base classes
// depth-first (a virtual base only at the outermost level). On 1 (found)
// *entry is the member, *owner the structure or base class that holds it
// (located where that base lies) and qualifier (when given) the base
// class's tag name, "" for an own member. 0 when there is no member n, -1
// for a value that is no structure or a damaged record.
int WalkMembers(const ValueRecord& value, u32 memberNumber, ValueRecord* owner, MemberEntry* entry, char* qualifier,
                u32 qualifierSize);
