// The C names of types and the "(type )" text of a value, printed through
// the console output.
#pragma once
#include "debuginfo/types/basic_types.h"

struct ValueRecord;

// Prints the type's name, a blank after each word; returns the size that
// the name stands for (see the array and pointer rules in the source).
u32 PrintTypeName(TypeId id);
// "(" name dimensions [")()"] ")": "(int )", "(char *)", "(int [3][4])",
// "(int ()())".
void PrintValueType(const ValueRecord* value);
void PrintTypeText(TypeId id);
