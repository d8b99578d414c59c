// Names of the V850 and V850E system registers by number.
#include "core/target/system_register_names.h"

const char* SystemRegisterName(unsigned number) {
  static const char* const kLowNames[] = {"EIPC", "EIPSW", "FEPC", "FEPSW", "ECR", "PSW"};
  static const char* const kV850eNames[] = {"CTPC", "CTPSW", "DBPC", "DBPSW", "CTBP", "DIR"};
  if (number <= 5) return kLowNames[number];
  if (number >= 16 && number <= 21) return kV850eNames[number - 16];
  return "";
}
