// The register aliases of V850 assembly text.
#include "core/target/register_alias.h"

#include <cctype>

namespace {

// Recognises a two-letter register alias at the start of a text by folding both letters to lower
// case and searching a small table.
bool IsIdentifierByte(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '\'';
}

struct RegisterAlias {
  char name[3];
  int number;
};

constexpr RegisterAlias kRegisterAliases[] = {
    {"sp", 3}, {"gp", 4}, {"tp", 5}, {"ep", 30}, {"lp", 31},
};

}  // namespace

int LookupRegisterAlias(const char* text) {
  if (text == nullptr || text[0] == '\0' || text[1] == '\0') return -1;
  const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  const char second = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
  // Keeps a longer identifier such as "sp1" from being read as an alias; the terminator or an
  // operator passes.
  if (IsIdentifierByte(static_cast<unsigned char>(text[2]))) return -1;
  for (const RegisterAlias& alias : kRegisterAliases) {
    if (alias.name[0] == first && alias.name[1] == second) return alias.number;
  }
  return -1;
}
