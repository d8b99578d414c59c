// Primary expressions: registers, "__ERR__" and "__RUN__", literals of both
// languages, source locations, stack words and names.
#include <cstring>

#include "core/runtime/parse.h"
#include "core/runtime/line_state.h"
#include "core/target/register_file.h"
#include "core/target/register_alias.h"
#include "core/target/target_run_state.h"
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/evaluator/source_location.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/values/value_access.h"

namespace {
constexpr u32 ProgramCounterRegister = 32;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int CommandRadix() { return DisplayRadix >= 2 && DisplayRadix <= 36 ? DisplayRadix : 16; }

bool SameLetters(const char* text, u32 length, const char* name) {
  if (std::strlen(name) != length) return false;
  for (u32 i = 0; i < length; ++i) {
    char a = text[i], b = name[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// '_' and a register name or alias at EvalCursor.
bool RegisterPrimary(ValueRecord* v) {
  const char* name = EvalCursor + 1;
  const char* end = TokenEnd(name);
  const u32 length = static_cast<u32>(end - name);
  int number = -1;
  for (u32 i = 0; i <= ProgramCounterRegister && number < 0; ++i) {
    if (SameLetters(name, length, RegisterName(i))) number = static_cast<int>(i);
  }
  if (number < 0 && length == 2) number = LookupRegisterAlias(name);
  if (number < 0) return false;
  EvalCursor = end;
  v->kind = KindValue | LocRegister;
  v->location = static_cast<u32>(number);
  v->type = UnsignedIntType;
  v->value = number == static_cast<int>(ProgramCounterRegister) ? ProgramCounter : RegisterFile.r[number];
  return true;
}

bool SpecialWord(ValueRecord* v) {
  const char* p = EvalCursor;
  if (p[0] != '_' || p[1] != '_') return false;
  if (std::strncmp(p, "__ERR__", 7) != 0 && std::strncmp(p, "__RUN__", 7) != 0) return false;
  if (TokenEnd(p) != p + 7) return false;
  v->value = p[2] == 'E' ? static_cast<u32>(static_cast<i32>(LastCommandError)) : TargetRunState;
  v->type = UntypedNumber;
  EvalCursor = p + 7;
  return true;
}

void LongSuffix(ValueRecord* v) {
  if (*EvalCursor == 'L' || *EvalCursor == 'l') {
    ++EvalCursor;
    v->type = IntType;
  }
}

void NumberIn(ValueRecord* v, int radix) {
  v->value = ParseNumber(&EvalCursor, radix);
  LongSuffix(v);
}

// The types a typed C constant may take, in C's order for its form, with
// the V850's widths (long is as wide as int). A decimal constant beyond long
// long is unsigned long long, as GCC reads it ("so large that it is
// unsigned").
enum ConstantType : u8 { ConstInt, ConstUInt, ConstLongLong, ConstULongLong, ConstEnd };
struct ConstantTypes {
  ConstantType types[4];
};
// By form: [hexadecimal or octal][suffix U][suffix L 0, L 1 or LL 2].
constexpr ConstantTypes kConstantTypes[2][2][3] = {
    {{{{ConstInt, ConstLongLong, ConstULongLong, ConstEnd}},
      {{ConstInt, ConstLongLong, ConstULongLong, ConstEnd}},
      {{ConstLongLong, ConstULongLong, ConstEnd, ConstEnd}}},
     {{{ConstUInt, ConstULongLong, ConstEnd, ConstEnd}},
      {{ConstUInt, ConstULongLong, ConstEnd, ConstEnd}},
      {{ConstULongLong, ConstEnd, ConstEnd, ConstEnd}}}},
    {{{{ConstInt, ConstUInt, ConstLongLong, ConstULongLong}},
      {{ConstInt, ConstUInt, ConstLongLong, ConstULongLong}},
      {{ConstLongLong, ConstULongLong, ConstEnd, ConstEnd}}},
     {{{ConstUInt, ConstULongLong, ConstEnd, ConstEnd}},
      {{ConstUInt, ConstULongLong, ConstEnd, ConstEnd}},
      {{ConstULongLong, ConstEnd, ConstEnd, ConstEnd}}}},
};
struct ConstantRange {
  u64 largest;
  TypeId type;
};
constexpr ConstantRange kConstantRanges[] = {
    {0x7FFFFFFFull, IntType},
    {0xFFFFFFFFull, UnsignedIntType},
    {0x7FFFFFFFFFFFFFFFull, BasicTypeMark | NibbleLongLong},
    {~0ull, BasicTypeMark | NibbleULongLong},
};

// The suffixes U and L or LL, in either order and any case (what follows
// them is the parser's to judge).
void ReadConstantSuffixes(bool* isUnsigned, int* longs) {
  *isUnsigned = false;
  *longs = 0;
  for (int part = 0; part < 2; ++part) {
    const char c = *EvalCursor;
    if ((c == 'u' || c == 'U') && !*isUnsigned) {
      *isUnsigned = true;
      ++EvalCursor;
    } else if ((c == 'l' || c == 'L') && *longs == 0) {
      *longs = EvalCursor[1] == c ? 2 : 1;
      EvalCursor += *longs;
    } else {
      return;
    }
  }
}

// A typed C constant: its digits in the radix, its suffixes and the first
// type of its list that holds the value. Without a suffix a value that
// fits an int stays an untyped number (the literal of the legacy rules);
// one that fits no 64-bit type is refused.
void TypedConstant(ValueRecord* v, int radix) {
  bool overflow = false;
  const u64 value = ParseWideNumber(&EvalCursor, radix, &overflow);
  if (ErrorWord) return;
  bool isUnsigned = false;
  int longs = 0;
  ReadConstantSuffixes(&isUnsigned, &longs);
  const ConstantTypes& list = kConstantTypes[radix == 10 ? 0 : 1][isUnsigned ? 1 : 0][longs];
  for (const ConstantType t : list.types) {
    if (overflow || t == ConstEnd) break;
    if (value > kConstantRanges[t].largest) continue;
    const bool plain = t == ConstInt && !isUnsigned && longs == 0;
    SetWideConstant(v, value, plain ? UntypedNumber : kConstantRanges[t].type);
    return;
  }
  if (!ErrorWord) ErrorWord = EvalConstantTooLarge;
}

void SourceLocationPrimary(ValueRecord* v) {
  ++EvalCursor;
  u32 line = 0;
  if (ParseSourceLocation(&EvalCursor, &line)) {
    SyntaxError();
    return;
  }
  u32 address = 0;
  const i32 found = LineToAddress(ListFileName, line == 0 ? 1 : line, &address);
  if (found <= 0 || found == 0xFFFF) {
    SyntaxError();
    return;
  }
  v->value = address;
}

void StackWordPrimary(ValueRecord* v) {
  const char d = EvalCursor[1];
  if (!IsDigit(d) || !ReadStackWord(static_cast<u32>(d - '0'), &v->value)) {
    SyntaxError();
    return;
  }
  EvalCursor += 2;
}

// Command-language literals with a prefix; false when the text has none.
bool PrefixedLiteral(ValueRecord* v) {
  switch (*EvalCursor) {
    case '$':
      ++EvalCursor;
      NumberIn(v, 16);
      return true;
    case '@':
      ++EvalCursor;
      NumberIn(v, 2);
      return true;
    case '\\':
      ++EvalCursor;
      NumberIn(v, 8);
      return true;
    case '_':
      if (!IsDigit(EvalCursor[1])) return false;
      ++EvalCursor;
      NumberIn(v, 10);
      return true;
    case '.':
      SourceLocationPrimary(v);
      return true;
    case '?':
      StackWordPrimary(v);
      return true;
    default:
      return false;
  }
}

// A name at EvalCursor: true when it was found (or set an error).
bool NamePrimary(ValueRecord* v) {
  const char* start = EvalCursor;
  const char* end = TokenEnd(start);
  const size_t length = static_cast<size_t>(end - start);
  char name[256];
  if (length == 0 || length >= sizeof name) return false;
  std::memcpy(name, start, length);
  name[length] = 0;
  if (TypedMode()) {
    if (!LookupTypedName(v, name)) return false;
    EvalCursor = end;
    return true;
  }
  u32 address = 0;
  if (!LookupCommandName(name, &address)) return false;
  EvalCursor = end;
  // The name stands for its address and is a place at it, so that '&'
  // before it gives the same address.
  v->value = address;
  v->kind = KindValue | LocAbsolute;
  v->location = address;
  return true;
}
}  // namespace

void ParsePrimary(ValueRecord* v) {
  v->kind = KindValue;
  v->location = 0;
  v->auxiliary = 0;
  v->baseRegister = 0;
  v->value = 0;
  v->high = 0;
  if (*EvalCursor == '_' && RegisterPrimary(v)) return;
  if (!TypedMode() && SpecialWord(v)) return;
  v->type = UntypedNumber;
  if (*EvalCursor == '\'') {
    v->value = ParseCharacterConstant();
    return;
  }
  if (!TypedMode() && PrefixedLiteral(v)) return;
  const char* p = EvalCursor;
  if (TypedMode() && IsDigit(p[0])) {
    const bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (hex) EvalCursor += 2;
    TypedConstant(v, hex ? 16 : p[0] == '0' ? 8 : 10);
    return;
  }
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    EvalCursor += 2;
    NumberIn(v, 16);
    return;
  }
  if (!IsDigit(*p) && NamePrimary(v)) return;
  if (ErrorWord) return;
  NumberIn(v, TypedMode() ? 10 : CommandRadix());
}
