// The V850/V850E line assembler.
#include "core/v850/assembler.h"

#include <cctype>
#include <cstring>

#include "core/v850/asm_operand_value.h"
#include "core/target/cpu_features.h"
#include "core/v850/disassembler.h"
#include "core/v850/instruction_encoders.h"
#include "core/v850/opcode_tables.h"
#include "core/target/register_alias.h"

AssemblerErrorReason AssemblerError = kAsmOk;
u16 AssemblerOptionWord = 0;

namespace {

// Encoders and decoder share this one record: the parsed operands go in and the finished halfwords
// come out of it.
DecodeStateRecord& S = DecodeState;

// Punctuation counts as well: "8[r5],r6" is six tokens.
constexpr int kMaxOperandTokens = 8;
constexpr size_t kMnemonicLimit = 15;

// In an operand pattern, kPatternValue stands for an expression and
// kPatternRegister for a register number 0 to 31.
constexpr char kPatternValue = 1;
constexpr char kPatternRegister = 2;

struct OperandPattern {
  const char* text;  // lower case
  u8 code;
  i32 value;         // fixed value of named registers
};

// The first match wins, so the order matters: names and register numbers stand before the bare
// expression, which would otherwise get the chance to take them as symbols.
constexpr OperandPattern kOperandPatterns[] = {
    {",", kOpComma, 0},
    {"[", kOpOpenBracket, 0},
    {"]", kOpCloseBracket, 0},
    {"zero", kOpRegister, 0},
    {"hp", kOpRegister, 2},
    {"sp", kOpRegister, 3},
    {"gp", kOpRegister, 4},
    {"tp", kOpRegister, 5},
    {"fp", kOpRegister, 29},
    {"lp", kOpRegister, 31},
    {"eipc", kOpSystemRegister, 0},
    {"eipsw", kOpSystemRegister, 1},
    {"fepc", kOpSystemRegister, 2},
    {"fepsw", kOpSystemRegister, 3},
    {"ecr", kOpSystemRegister, 4},
    {"psw", kOpSystemRegister, 5},
    {"ctpc", kOpSystemRegister, 16},
    {"ctpsw", kOpSystemRegister, 17},
    {"dbpc", kOpSystemRegister, 18},
    {"dbpsw", kOpSystemRegister, 19},
    {"ctbp", kOpSystemRegister, 20},
    {"dir", kOpSystemRegister, 21},
    {"r\2", kOpRegister, 0},
    {"#\1", kOpValue, 0},
    {"\1", kOpValue, 0},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsIdentifierByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '\'';
}

char LowerCase(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char UpperCase(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Reads a register number: one digit, '1' or '2' and a digit, '3' and '0'
// or '1'. Returns the characters taken (0 when none).
int ReadRegisterNumber(const char* p, i32* number) {
  if (!std::isdigit(static_cast<unsigned char>(p[0]))) return 0;
  const bool nextIsDigit = p[1] >= '0' && p[1] <= '9';
  // Of "r32" only the 3 is taken. The 2 left over makes MatchPattern refuse the register, and the
  // text goes on to the expression patterns.
  const bool twoDigits = ((p[0] == '1' || p[0] == '2') && nextIsDigit) ||
                         (p[0] == '3' && (p[1] == '0' || p[1] == '1'));
  *number = twoDigits ? (p[0] - '0') * 10 + (p[1] - '0') : p[0] - '0';
  return twoDigits ? 2 : 1;
}

// Matches one pattern at p; returns the end of the token, or nullptr.
const char* MatchPattern(const OperandPattern& pattern, const char* p, i32* value) {
  *value = pattern.value;
  for (const char* c = pattern.text; *c != '\0'; ++c) {
    if (*c == kPatternValue) {
      // An expression runs to the next blank, comma or opening bracket, so "8[r3]" evaluates just
      // the 8.
      const char* end = p;
      while (*end != '\0' && *end != ',' && *end != '[' && !IsBlank(*end)) ++end;
      u32 result = 0;
      // A text that does not evaluate is a mismatch and not an error; the caller tries its next
      // pattern.
      if (end == p || !EvaluateAsmOperand(p, static_cast<size_t>(end - p), &result)) return nullptr;
      *value = static_cast<i32>(result);
      p = end;
    } else if (*c == kPatternRegister) {
      const int taken = ReadRegisterNumber(p, value);
      if (taken == 0) return nullptr;
      p += taken;
    } else {
      if (LowerCase(*p) != *c) return nullptr;
      ++p;
    }
  }
  // A pattern that ends inside an identifier does not count ("r1x", "pswz").
  if (IsIdentifierByte(p[-1]) && IsIdentifierByte(*p)) return nullptr;
  return p;
}

// The rows that can encode a mnemonic: exact, or CMOV/SASF/SETF with a
// condition name (or none, the "always" condition 5, which the
// disassembler shows without a suffix).
bool RowTakesMnemonic(const OpcodeRow& row, const char* mnemonic, unsigned* condition) {
  const size_t length = std::strlen(row.mnemonic);
  for (size_t i = 0; i < length; ++i) {
    // A mnemonic shorter than the row's name fails here at its NUL, so nothing behind it is read.
    if (LowerCase(row.mnemonic[i]) != mnemonic[i]) return false;
  }
  const char* rest = mnemonic + length;
  const bool conditionRow = std::strcmp(row.mnemonic, "CMOV") == 0 ||
                            std::strcmp(row.mnemonic, "SASF") == 0 ||
                            std::strcmp(row.mnemonic, "SETF") == 0;
  if (!conditionRow) return *rest == '\0';
  if (*rest == '\0') {
    *condition = 5;
    return true;
  }
  // Whatever follows the name must be a condition as a whole; an unknown ending rules the row out.
  const int code = LookupCondition(rest);
  if (code < 0) return false;
  *condition = static_cast<unsigned>(code);
  return true;
}

bool SameInstruction(const OpcodeRow& encoded, const OpcodeRow& decoded) {
  if (std::strcmp(encoded.mnemonic, decoded.mnemonic) == 0) return true;
  // Aliases (BC/BL, LD.H/LD.W) share every bit of their rows.
  if (encoded.match == decoded.match && encoded.mask == decoded.mask &&
      encoded.secondMatch == decoded.secondMatch && encoded.secondMask == decoded.secondMask &&
      encoded.decoder == decoded.decoder) {
    return true;
  }
  // JARL with r0 is JR.
  return std::strcmp(encoded.mnemonic, "JARL") == 0 && std::strcmp(decoded.mnemonic, "JR") == 0;
}

// What the encoder produced must read back as that instruction: on the
// V850E several base encodings with r0 are other instructions.
bool ReadsBackAsSameInstruction(const OpcodeRow& row) {
  // Decoding overwrites the shared record, so the encoder's result is kept aside and put back
  // before the function returns, whatever the outcome.
  const DecodeStateRecord encoded = DecodeState;
  const OpcodeRow* decodedRow = DecodeInstruction() == kDecodeOk ? DecodeState.row : nullptr;
  const int decodedLength = DecodedLengthInHalfwords();
  DecodeState = encoded;
  // Measured after the record is restored, so this is the length of what was encoded, while
  // decodedLength belongs to the decoder's reading.
  const int encodedLength = DecodedLengthInHalfwords();
  if (decodedRow == nullptr) return false;
  // MOV of a long value becomes MOVEA, MOVHI (+ MOVEA) or the 48-bit MOV.
  if (row.decoder == 4 && row.match == 0x0200 && encoded.twoHalfwords != 0) {
    // With extraCount 2 the encoder produced two instructions, and the decoder reads just the
    // first, 2 halfwords long. Otherwise the decoded length must cover the whole encoding.
    const int firstLength = (encoded.extraCount == 2) ? 2 : encodedLength;
    return decodedRow->decoder == 9 && decodedLength == firstLength;
  }
  return decodedLength == encodedLength && SameInstruction(row, *decodedRow);
}

// Failed ends the whole search, the other table included; GoOn means that no row of this table
// fitted and the next table may be tried.
enum SearchOutcome { kSearchDone, kSearchFailed, kSearchGoOn };

SearchOutcome SearchFormRows(const OpcodeRow* rows, const char* mnemonic, int format,
                             const i32* operands) {
  // A row with a zero mask ends the table.
  for (const OpcodeRow* row = rows; row->mask != 0; ++row) {
    unsigned condition = 0;
    if (row->format != format || !RowTakesMnemonic(*row, mnemonic, &condition)) continue;
    // Each try starts from the parsed operands and the row's own bits, so that nothing left by an
    // earlier encoder or read-back gets into this one.
    std::memcpy(S.operand, operands, sizeof S.operand);
    S.first = row->match;
    S.twoHalfwords = static_cast<i16>(row->secondMatch);
    S.second = static_cast<u16>(row->secondMatch & row->secondMask);
    S.extra[0] = S.extra[1] = 0;
    S.extraCount = 0;
    switch (RunEncoder(*row, condition)) {
      case kEncoded:
        if (ReadsBackAsSameInstruction(*row)) {
          AssemblerError = kAsmOk;
          S.row = row;
          return kSearchDone;
        }
        // The reason stays if no later row fits, and a later success clears it. FindForm keeps it
        // in preference to the general "no form".
        AssemblerError = kAsmOtherInstruction;
        break;
      case kEncodeError:
        // The mnemonic and operand form were right but the encoder refused them for good, so
        // further rows are not tried.
        return kSearchFailed;
      case kEncodeTryNextRow:
        break;
    }
  }
  return kSearchGoOn;
}

// Finds the row for the mnemonic and the format in DecodeState and encodes.
int FindForm(const char* mnemonic) {
  // Taken out of the shared record first, because the tries below overwrite it.
  const int format = S.format;
  i32 operands[kDecodeOperandCount];
  std::memcpy(operands, S.operand, sizeof operands);
  if (HasV850EFeatures()) {
    // The V850E rows come first where the CPU has them; the base rows are searched only when none
    // of those fitted.
    const SearchOutcome outcome = SearchFormRows(V850eOpcodeRows, mnemonic, format, operands);
    if (outcome != kSearchGoOn) return outcome == kSearchDone ? 0 : 1;
  }
  const SearchOutcome outcome = SearchFormRows(BaseOpcodeRows, mnemonic, format, operands);
  if (outcome == kSearchDone) return 0;
  if (outcome == kSearchGoOn && AssemblerError == kAsmOk) AssemblerError = kAsmNoForm;
  return 1;
}

}  // namespace

int LookupCondition(const char* text) {
  if (text == nullptr || text[0] == '\0') return -1;
  for (const ConditionName& condition : ConditionNames) {
    // The comparison also stops at the end of a shorter text, since its NUL differs from the
    // name's letter. Both must end together, so neither a prefix nor a longer word matches.
    size_t i = 0;
    while (condition.name[i] != '\0' && UpperCase(text[i]) == condition.name[i]) ++i;
    if (condition.name[i] == '\0' && text[i] == '\0') return condition.code;
  }
  return -1;
}

// Turns the text into a string of token codes and looks for the operand format with the same
// string. "8[r5],r6" becomes value, bracket, register, bracket, comma, register, and leaves 8, 5,
// 6 in S.operand. Returns the format number, or -1 for an unknown token, too many tokens or an
// unknown sequence.
int ParseOperands(const char* text) {
  // One element more than the token limit keeps a zero at the end, which the strcmp below relies
  // on.
  u8 codes[kMaxOperandTokens + 1] = {};
  int count = 0;
  const char* p = text;
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (*p == '\0') break;
    if (count == kMaxOperandTokens) return -1;
    i32 value = 0;
    const char* end = nullptr;
    u8 code = kOpRegister;
    // Aliases are tried before the patterns and therefore win over them; an alias is two
    // characters long.
    const int alias = LookupRegisterAlias(p);
    if (alias >= 0) {
      value = alias;
      end = p + 2;
    } else {
      for (const OperandPattern& pattern : kOperandPatterns) {
        end = MatchPattern(pattern, p, &value);
        if (end != nullptr) {
          code = pattern.code;
          break;
        }
      }
      if (end == nullptr) return -1;
    }
    codes[count] = code;
    S.operand[count] = value;
    ++count;
    p = end;
  }
  // Compact the values: punctuation carries none.
  int values = 0;
  for (int i = 0; i < count; ++i) {
    if (codes[i] == kOpRegister || codes[i] == kOpSystemRegister || codes[i] == kOpValue) {
      // Works in place because values never runs ahead of i.
      S.operand[values++] = S.operand[i];
    }
  }
  // Starts at 1: format 0 means no operands, and AssembleLine sets it without coming here.
  for (int format = 1; format < kOperandFormatCount; ++format) {
    if (std::strcmp(reinterpret_cast<const char*>(codes),
                    reinterpret_cast<const char*>(OperandFormats[format])) == 0) {
      return format;
    }
  }
  return -1;
}

// Splits off the mnemonic, parses the operands, then searches the opcode tables. Returns 0 with
// the encoding in DecodeState, or 1 with the reason in AssemblerError.
int AssembleLine(const char* text) {
  AssemblerError = kAsmOk;
  S.extraCount = 0;
  if (text == nullptr) {
    AssemblerError = kAsmNoForm;
    return 1;
  }
  const char* p = text;
  while (IsBlank(*p)) ++p;
  char mnemonic[kMnemonicLimit + 1];
  size_t length = 0;
  // A control character ends the mnemonic as a blank does; the cast keeps bytes above 0x7F from
  // counting as negative and ending it too.
  while (static_cast<unsigned char>(p[length]) > 0x20) {
    // A 16th character is refused before it is stored, which leaves room for the NUL.
    if (length == kMnemonicLimit) {
      AssemblerError = kAsmNoForm;
      return 1;
    }
    mnemonic[length] = LowerCase(p[length]);
    ++length;
  }
  mnemonic[length] = '\0';
  if (length == 0) {
    AssemblerError = kAsmNoForm;
    return 1;
  }
  p += length;
  while (IsBlank(*p)) ++p;
  std::memset(S.operand, 0, sizeof S.operand);
  if (*p == '\0') {
    S.format = 0;
  } else {
    const int format = ParseOperands(p);
    if (format < 0) {
      AssemblerError = kAsmBadOperand;
      return 1;
    }
    S.format = static_cast<u16>(format);
  }
  if (FindForm(mnemonic) != 0) {
    // The failed tries leave their halfwords in the record; these two are cleared so that they do
    // not pass for part of an encoding.
    S.twoHalfwords = 0;
    S.extraCount = 0;
    return 1;
  }
  return 0;
}
