// Condition names of CMOV, SASF and SETF.
#include "core/v850/opcode_tables.h"

// Pairs condition names with their codes for lookup in both directions; where two names share a
// code, as NE and NZ share 10, ConditionNameOf answers the earlier row.
const ConditionName ConditionNames[kConditionNameCount] = {
    {"GT", 15}, {"GE", 14}, {"LT", 6}, {"LE", 7}, {"H", 11}, {"NL", 9}, {"L", 1},
    {"NH", 3},  {"E", 2},   {"NE", 10}, {"V", 0}, {"NV", 8}, {"N", 4},  {"P", 12},
    {"C", 1},   {"NC", 9},  {"Z", 2},  {"NZ", 10}, {"SA", 13},
};

const char* ConditionNameOf(unsigned code) {
  for (const ConditionName& condition : ConditionNames) {
    if (condition.code == code) return condition.name;
  }
  return "";
}
