// Conversion between UTF-8 and code page 932 (Shift-JIS with the Microsoft
// extensions), the text encoding inside the debugger core.
#pragma once

#include <string>
#include <string_view>

// Strict conversions through iconv "CP932": a character without a form in
// the target encoding, or a malformed input sequence, makes them return false
// (out then holds the text converted up to that point).
bool Utf8ToCp932(std::string_view utf8, std::string& out);
bool Cp932ToUtf8(std::string_view cp932, std::string& out);
// A lenient conversion for text to be shown: each UTF-8 character without a
// code page 932 form, and each byte that starts no UTF-8 character, becomes
// standIn; a character cut off at the text's end is dropped.
std::string Utf8ToCp932Shown(std::string_view utf8, std::string_view standIn);
// Whether a lead and a trail byte make a character of code page 932 that a
// font shows: one the code page defines, not a user-defined (private-use)
// one of the rows F0 to F9.
bool IsCp932Character(unsigned char lead, unsigned char trail);
// Whether every byte is ASCII: such a text is the same in both encodings
// and needs no conversion.
bool IsAsciiText(std::string_view text);
