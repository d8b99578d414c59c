// The chain program (tests/fixtures/entrychain: main calls Level1 with 21,
// each Level calls the next with its own x) with debug information written
// by hand in place of GCC's: each Level's x and each call's argument are
// whatever location and value expressions a test gives, so that entry
// values can be nested and combined as no compiler writes them. The code,
// its symbols and its calls stay GCC's.
#pragma once
#include <string>
#include <vector>

#include "core/runtime/core_types.h"

namespace entrychain {

constexpr int kLevels = 6;

// The fixture program, and its source.
std::string FixtureElf();
std::string FixtureSource();

// DWARF expressions.
using Expression = std::vector<u8>;
// DW_OP_GNU_entry_value(DW_OP_regN).
Expression EntryValueOf(u32 reg);
// count entry values of r6 joined by DW_OP_and: the entry value itself,
// read count times.
Expression EntryValues(u32 count);
// The expression with DW_OP_stack_value after it: a location that is a
// value.
Expression AsValue(Expression e);

// What the hand-written unit says: x's location in Level1..Level6 (index
// 0 is Level1), and the value of the argument register r6 in main's call
// of Level1 (index 0) and in Level k's call of Level k+1 (index k).
struct ChainDescription {
  Expression location[kLevels];
  Expression argument[kLevels];
};
// GCC's own description: x is its entry value, each call hands it on,
// main's call gives 21.
ChainDescription HandedOn();

// The fixture program with the description's debug information in place
// of GCC's: the file's bytes, none when the program or its calls cannot be
// read.
std::vector<u8> ChainProgram(const ChainDescription& description);
// ChainProgram written to path; false when it could not be made or written.
bool WriteChainProgram(const ChainDescription& description, const std::string& path);

}  // namespace entrychain
