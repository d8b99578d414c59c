// Floating-point values of target memory as the memory commands show and take them.
#include "core/target/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/target/target_memory.h"

// Converts floating-point values between target bit patterns, host doubles and text. Bit patterns
// move through memcpy, which keeps them exact and avoids aliasing trouble, and a target double
// travels as two words, low word first. Here the output buffer must hold FloatTextSize bytes; an
// exponent that already has three digits, or text without one such as "inf", is copied unchanged.
void FormatDouble(double value, char* buffer, int precision) {
  if (precision == 6) {
    std::snprintf(buffer, FloatTextSize, "%#12.6e", value);
    return;
  }
  char text[FloatTextSize];
  std::snprintf(text, sizeof text, "%#21.15e", value);
  // "e+05" becomes "e+005".
  char* e = std::strchr(text, 'e');
  u32 n = 0;
  if (e && (e[1] == '+' || e[1] == '-') && std::strlen(e + 2) == 2) {
    u32 head = static_cast<u32>(e + 2 - text);
    std::memcpy(buffer, text, head);
    buffer[head] = '0';
    std::strcpy(buffer + head + 1, e + 2);
    return;
  }
  for (; text[n]; ++n) buffer[n] = text[n];
  buffer[n] = 0;
}

double FloatToDouble(u32 bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return static_cast<double>(f);
}

u32 DoubleToFloat(double value) {
  float f = static_cast<float>(value);
  u32 bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

u64 DoubleToBits(double value) {
  u64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double BitsToDouble(u64 bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

u64 DoubleToInteger(double value, bool unsignedWide) {
  if (std::isnan(value)) return 0;
  // Limits are tested before any cast because an out-of-range cast is undefined. Negative values
  // take the signed path even with unsignedWide, so -1.5 gives the bits of -1.
  if (unsignedWide && value >= 9223372036854775808.0)
    return value >= 18446744073709551616.0 ? ~0ull : static_cast<u64>(value);
  if (value >= 9223372036854775807.0) return 0x7FFFFFFFFFFFFFFFull;
  if (value <= -9223372036854775808.0) return 0x8000000000000000ull;
  return static_cast<u64>(static_cast<int64_t>(value));
}

double WordsToDouble(u32 low, u32 high) { return BitsToDouble((static_cast<u64>(high) << 32) | low); }

void DoubleToWords(double value, u32* low, u32* high) {
  const u64 bits = DoubleToBits(value);
  *low = static_cast<u32>(bits);
  *high = static_cast<u32>(bits >> 32);
}

double ReadTargetDouble(u32 address) {
  u32 low = ReadTargetWord(address);
  u32 high = ReadTargetWord(address + 4);
  return WordsToDouble(low, high);
}

void WriteTargetDouble(u32 address, u32 low, u32 high) {
  WriteTargetWordVerify(address, low);
  WriteTargetWordVerify(address + 4, high);
}

double ExtendedToDouble(const u8* bytes) {
  u64 mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[i];
  u32 top = static_cast<u32>(bytes[8]) | (static_cast<u32>(bytes[9]) << 8);
  bool negative = (top & 0x8000) != 0;
  int exponent = static_cast<int>(top & 0x7FFF);
  double value;
  // The shift drops the explicit integer bit, so only fraction bits separate NaN from infinity.
  // Otherwise the value is mantissa * 2^(exponent - 16446): 1.0 has exponent 16383 and mantissa
  // 2^63.
  if (exponent == 0x7FFF)
    value = (mantissa << 1) ? std::nan("") : HUGE_VAL;
  else
    value = std::ldexp(static_cast<double>(mantissa), (exponent ? exponent : 1) - 16383 - 63);
  return negative ? -value : value;
}

void DoubleToExtended(double value, u8* bytes) {
  u64 mantissa = 0;
  // signbit also catches -0.0, which a comparison with 0 would miss.
  u32 top = std::signbit(value) ? 0x8000 : 0;
  double magnitude = std::fabs(value);
  if (std::isnan(value)) {
    top |= 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    top |= 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (magnitude != 0) {
    int exponent = 0;
    double fraction = std::frexp(magnitude, &exponent);  // [0.5, 1)
    // Scaling by 2^64 puts the leading 1 in bit 63, the integer bit. For 1.0, frexp gives 0.5 and
    // exponent 1, so the mantissa is 2^63 and the stored exponent 16383.
    mantissa = static_cast<u64>(std::ldexp(fraction, 64));
    top |= static_cast<u32>(exponent - 1 + 16383);
  }
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<u8>(mantissa >> (8 * i));
  bytes[8] = static_cast<u8>(top);
  bytes[9] = static_cast<u8>(top >> 8);
}
