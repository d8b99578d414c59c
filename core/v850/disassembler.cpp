// The V850/V850E disassembler.
#include "core/v850/disassembler.h"

#include <cstring>
#include <vector>

#include "core/target/cpu_features.h"
#include "core/v850/disasm_symbols.h"
#include "core/console/hex_digits.h"
#include "core/v850/instruction_decoders.h"
#include "core/v850/opcode_tables.h"

namespace {

// Bounded text under construction; a full buffer drops further characters.
struct LineText {
  char* buffer;
  size_t size;
  size_t length;
};

void PutChar(LineText& line, char c) {
  // One byte stays reserved for the terminator: a size of 4 holds three characters, and the text
  // is terminated after each append.
  if (line.length + 1 < line.size) {
    line.buffer[line.length++] = c;
    line.buffer[line.length] = '\0';
  }
}

void PutString(LineText& line, const char* text) {
  while (*text) PutChar(line, *text++);
}

void PutHex(LineText& line, u32 value) {
  char digits[8];
  int count = 0;
  // Digits come out lowest first and are printed in reverse. Testing at the end of the loop makes
  // zero print as "0", and eight digits hold any 32-bit value.
  do {
    digits[count++] = HexDigitChar(value);
    value >>= 4;
  } while (value != 0);
  while (count > 0) PutChar(line, digits[--count]);
}

void PutDecimal(LineText& line, unsigned value) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) PutChar(line, digits[--count]);
}

// Appends what a symbol lookup found; the lookup's text is ended within
// its buffer whatever the lookup wrote.
void PutLookupAnnotation(LineText& line, bool found, char* text, size_t size) {
  text[size - 1] = '\0';
  if (found) AppendAnnotation(line.buffer, line.size, &line.length, text);
  text[0] = '\0';
}

// The rows of a table that can match a first halfword, by its opcode field
// (bits 5 to 10), in table order: a row whose mask and match rule out that
// field is left out, as its first test would skip it.
constexpr u16 kOpcodeField = 0x07E0;
struct RowsByOpcode {
  std::vector<const OpcodeRow*> rows[64];
  // A row whose mask leaves some opcode bits open lands in several of the 64 lists. The table must
  // end with a row whose mask is 0.
  explicit RowsByOpcode(const OpcodeRow* table) {
    for (u16 field = 0; field < 64; ++field)
      for (const OpcodeRow* row = table; row->mask != 0; ++row)
        if (((static_cast<u16>(field << 5) ^ row->match) & row->mask & kOpcodeField) == 0) rows[field].push_back(row);
  }
};

// The lists are built on the first call and kept. The table is recognised by its pointer, and
// anything but V850eOpcodeRows selects the base lists. A first halfword of 0x0620 picks list 0x31.
const std::vector<const OpcodeRow*>& CandidateRows(const OpcodeRow* table, u16 first) {
  static const RowsByOpcode v850e(V850eOpcodeRows), base(BaseOpcodeRows);
  return (table == V850eOpcodeRows ? v850e : base).rows[(first & kOpcodeField) >> 5];
}

// Tries the rows of one table; returns true when one decoded the halfwords.
bool SearchRows(const OpcodeRow* rows) {
  DecodeStateRecord& s = DecodeState;
  for (const OpcodeRow* row : CandidateRows(rows, s.first)) {
    // The lists cover only bits 5 to 10, so the row's full mask still has to be tested.
    if ((s.first & row->mask) != (row->match & row->mask)) continue;
    // A nonzero second pattern marks a 32-bit instruction. Where the pattern is zero, decoders
    // that use the second halfword set this flag themselves.
    s.twoHalfwords = static_cast<i16>(row->secondMatch);
    if (row->secondMask != 0 && (s.second & row->secondMask) != row->secondMatch) continue;
    // Set afresh for each row before RunDecoder, which may replace the mnemonic or format and set
    // the address flag, condition or extra count.
    s.addressFlag = 0;
    s.row = row;
    s.mnemonic = row->mnemonic;
    s.format = row->format;
    s.flowClass = row->flowClass;
    s.condition = 0;
    s.extraCount = 0;
    // A decoder can still reject a row whose masks matched, such as an unsigned short load into
    // r0; the search then goes on with the next candidate.
    if (RunDecoder(*row) == kDecoded) return true;
  }
  return false;
}

}  // namespace

int DecodeInstruction() {
  DecodeStateRecord& s = DecodeState;
  s.extraCount = 0;
  s.calltFlag = 0;
  // The V850E rows go first, so they win where both tables match; the base rows serve whatever
  // they leave.
  if (HasV850EFeatures() && SearchRows(V850eOpcodeRows)) return kDecodeOk;
  s.calltFlag = 0;
  if (SearchRows(BaseOpcodeRows)) return kDecodeOk;
  // Rows that were tried may have left values behind. Clearing these makes
  // DecodedLengthInHalfwords answer 1, so a caller can step past the unknown halfword.
  s.twoHalfwords = 0;
  s.extraCount = 0;
  s.row = nullptr;
  return kDecodeNoMatch;
}

void AppendAnnotation(char* buffer, size_t size, size_t* length, const char* text) {
  LineText line{buffer, size, *length};
  PutChar(line, ' ');
  size_t count = 0;
  // A text of exactly 28 characters goes in unmarked; with 30, the first 28 are kept and the 0xFE
  // mark follows.
  for (; text[count] != '\0' && count < kAnnotationTextLimit; ++count) PutChar(line, text[count]);
  if (text[count] != '\0') PutChar(line, static_cast<char>(0xFE));
  PutChar(line, ' ');
  *length = line.length;
}

int DisassembleInstruction(u32 address, char* buffer, size_t size) {
  // Returns before decoding, so DecodeState is left untouched when there is no room for text.
  if (buffer == nullptr || size == 0) return 1;
  LineText line{buffer, size, 0};
  buffer[0] = '\0';
  DecodeStateRecord& s = DecodeState;
  s.address = address;
  if (DecodeInstruction() != kDecodeOk) {
    PutString(line, "????");
    return 1;
  }
  PutString(line, s.mnemonic);
  if (s.format != 0) {
    PutChar(line, '\t');
    const u8* code = OperandFormats[s.format];
    // Advances only on codes that print an operand, so the decoder must store operands in the
    // order the format names them.
    int next = 0;                 // next operand to print
    i32 lastValue = 0;            // displacement in front of '['
    unsigned bracketRegister = 0;
    bool inBrackets = false;
    // what a lookup found; each lookup ends its text, the page is not cleared
    char text[kDisassemblyTextSize];
    text[0] = '\0';
    for (int i = 0; i < kOperandFormatLength && code[i] != kOpEnd; ++i) {
      switch (code[i]) {
        case kOpAssemblerForm:
          // Skips the byte after this code as well, since it belongs to the code and prints
          // nothing.
          ++i;
          break;
        case kOpRegister: {
          const unsigned reg = static_cast<unsigned>(s.operand[next++]) & 0x1F;
          PutChar(line, 'r');
          PutDecimal(line, reg);
          if (inBrackets) bracketRegister = reg;
          const bool found = DisasmLookups.registerVariable(address, reg, text, sizeof text);
          PutLookupAnnotation(line, found, text, sizeof text);
          break;
        }
        case kOpSystemRegister:
          PutString(line, SystemRegisterName(static_cast<unsigned>(s.operand[next++])));
          break;
        case kOpComma:
          PutChar(line, ',');
          break;
        case kOpOpenBracket:
          PutChar(line, '[');
          inBrackets = true;
          bracketRegister = 0;
          break;
        case kOpCloseBracket:
          PutChar(line, ']');
          inBrackets = false;
          // The gp lookup waits for the closing bracket, when both parts are known: "8[r4]" has
          // saved 8 in lastValue and 4 in bracketRegister.
          if (bracketRegister == 4) {
            const bool found = DisasmLookups.gpRelative(address, lastValue, text, sizeof text);
            PutLookupAnnotation(line, found, text, sizeof text);
          }
          // Keeps this displacement from being used by a later bracket that has none of its own.
          lastValue = 0;
          break;
        case kOpValue: {
          const i32 value = s.operand[next++];
          lastValue = value;
          // Displacements and immediates print as sign and magnitude, so 0xFFFFFFF8 becomes "-8",
          // while code addresses stay unsigned. Negating as unsigned also handles 0x80000000
          // without overflow.
          if (value < 0 && s.addressFlag == 0) {
            PutChar(line, '-');
            PutHex(line, 0u - static_cast<u32>(value));
          } else {
            PutHex(line, static_cast<u32>(value));
          }
          u32 target = static_cast<u32>(value);
          bool isAddress = s.addressFlag != 0;
          // For CALLT the value is a table index, so the lookup has to replace target before a
          // symbol is sought. If it fails, only the index is printed.
          const bool calltTarget =
              s.calltFlag != 0 && DisasmLookups.calltTarget(static_cast<unsigned>(value), &target);
          if (calltTarget) {
            PutString(line, " ; ");
            PutHex(line, target);
            isAddress = true;
          }
          if (isAddress) {
            const bool found = DisasmLookups.codeSymbol(address, target, text, sizeof text);
            PutLookupAnnotation(line, found, text, sizeof text);
          }
          break;
        }
        case kOpHexValue:
          // Prints the raw 32 bits without a sign, and neither updates lastValue nor looks up a
          // symbol.
          PutHex(line, static_cast<u32>(s.operand[next++]));
          break;
        default:
          break;
      }
    }
  }
  return DecodedLengthInHalfwords();
}
