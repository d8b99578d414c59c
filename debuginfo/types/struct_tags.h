// Finding structure types by their tag and static members by their
// class-qualified symbol.
#pragma once
#include "debuginfo/types/basic_types.h"

// The first structure or class record with exactly that tag; 0 when none.
TypeId FindStructTypeByTag(const char* tag);
TypeId FindStructTypeByTagN(const char* tag, u32 length);
// The address of the global symbol "class::member"; 0 when none.
u32 LookupStaticMember(const char* className, u32 classLength, const char* member, u32 memberLength);
