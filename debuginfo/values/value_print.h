// Printing an evaluated value in the full form of the "?" command.
#pragma once
#include "debuginfo/evaluator/value_record.h"

// Scalars, characters, booleans, pointers, enumerations, functions and
// floating-point values in their full form; an aggregate as '@' and its
// address.
void PrintValue(ValueRecord* value);
