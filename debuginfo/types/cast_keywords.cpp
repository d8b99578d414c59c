// The cast keyword tables and the modifier rule.
#include "debuginfo/types/cast_keywords.h"

#include <cstring>

#include "debuginfo/types/struct_tags.h"

namespace {
// Turns the type words at the start of a cast into a type id and a kind. The order of the table
// carries meaning: a word's number is its position counted from 1, and words 1 to 5 are modifiers
// that ReadCastBaseType folds into a class number. The caller's cursor moves only on success, so
// after false the same text can be read another way.
struct TypeWord {
  const char* word;
  u8 typeClass;  // for the words from "void" on; 0 with a tag name after it
};
constexpr TypeWord kTypeWords[] = {
    {"unsigned", 0}, {"signed", 0}, {"short", 0}, {"long", 0},      {"register", 0},
    {"void", 1},     {"char", 2},   {"int", 6},   {"float", 14},    {"double", 15},
    {"struct", 0},   {"union", 0},  {"uchar", 8}, {"uint", 12},     {"ulong", 12},
};
// These values have to stay in step with the rows of kTypeWords; the last three words need no
// constant, as they are handled through their table class alone.
enum : int { WordUnsigned = 1, WordSigned, WordShort, WordLong, WordRegister, WordVoid, WordChar, WordInt,
             WordFloat, WordDouble, WordStruct, WordUnion };
constexpr const char* kPointerModifiers[] = {"far", "_es", "_cs", "_ss", "_ds", "near"};

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         (static_cast<u8>(c) >= 0x80);
}

// The next word after blanks: its start and length (0 when none).
const char* NextWord(const char* p, u32* length) {
  while (*p == ' ' || *p == '\t') ++p;
  const char* q = p;
  while (IsWordChar(*q)) ++q;
  *length = static_cast<u32>(q - p);
  return p;
}

bool Equal(const char* word, u32 length, const char* keyword) {
  // The length is compared first, or "int" would also match the start of a longer word.
  return std::strlen(keyword) == length && std::memcmp(word, keyword, length) == 0;
}
}  // namespace

int TypeWordNumber(const char* word, u32 length) {
  for (int i = 0; i < static_cast<int>(sizeof kTypeWords / sizeof kTypeWords[0]); ++i) {
    if (Equal(word, length, kTypeWords[i].word)) return i + 1;
  }
  return 0;
}

bool IsPointerModifierWord(const char* word, u32 length) {
  for (const char* m : kPointerModifiers) {
    if (Equal(word, length, m)) return true;
  }
  return false;
}

bool ReadCastBaseType(const char** cursor, CastBaseType* out) {
  u32 length = 0;
  const char* word = NextWord(*cursor, &length);
  const int first = TypeWordNumber(word, length);
  if (first == 0) return false;
  const char* p = word + length;
  u32 typeClass = 0;
  if (first <= WordRegister) {
    // Modifiers alone mean int, class 6. Unsigned adds 6 and short takes away 2 in either order:
    // "unsigned short" goes 6, 12, 10 and "short unsigned" goes 6, 4, 10.
    typeClass = ClassInt;
    int number = first;
    int longs = 0;
    for (;;) {
      if (number == WordUnsigned && typeClass < 10) typeClass += 6;
      if (number == WordShort && typeClass % 6 == 0) typeClass -= 2;
      // "long long": the 8-byte integer of the same sign
      if (number == WordLong && ++longs == 2 && typeClass % 6 == 0) typeClass += 1;
      word = NextWord(p, &length);
      // Here p still stands behind the last accepted word, so blanks and a following '*' are left
      // to the caller.
      if (length == 0) break;
      number = TypeWordNumber(word, length);
      if (number >= WordUnsigned && number <= WordRegister) {
        p = word + length;
        continue;
      }
      if (number == WordChar) {
        // The signed classes reached here are 4, 6 and 7 and the unsigned ones 10, 12 and 13, so 8
        // separates them.
        typeClass = typeClass >= 8 ? ClassUChar : ClassChar;
        p = word + length;
      } else if (number == WordInt) {
        p = word + length;
      } else {
        return false;
      }
      break;
    }
  } else if (first == WordStruct || first == WordUnion) {
    word = NextWord(p, &length);
    if (length == 0) return false;
    const TypeId id = FindStructTypeByTagN(word, length);
    if (id == 0) return false;
    *cursor = word + length;
    out->type = id;
    out->kind = 0;
    return true;
  } else {
    typeClass = kTypeWords[first - 1].typeClass;
  }
  *cursor = p;
  out->type = ClassToBasicType(typeClass);
  out->kind = (typeClass == ClassFloat || typeClass == ClassDouble) ? 0 : 0x8000;
  return true;
}
