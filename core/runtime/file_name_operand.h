// A file name in a command's operand: a name in double quotes is one name
// without its quotes ("sub dir/demo.elf"), blanks and commas inside it kept.
#pragma once
#include "core/runtime/core_types.h"

// Where an unquoted name ends: at the first ',' (RD, WR: more operands
// follow) or at the end of the text (L, <, >, >>: the name is the rest).
enum FileNameEnd : int { FileNameToComma = 0, FileNameToEnd = 1 };

// Copies the name at text (blanks before it skipped) into out, at most
// size - 1 bytes: a name that opens with '"' runs to the next '"' (a missing
// closing quote ends it at the end of the text) and loses both; any other
// name runs to where `end` says, trailing blanks dropped. Returns the
// position behind the name and the blanks after it, or null when something
// else follows a closing quote (anything but a ',' (FileNameToComma) or
// the end of the text), when the quotes hold no name ("") or when the name
// does not fit in size - 1 bytes.
const char* ParseFileName(const char* text, char* out, u32 size, FileNameEnd end);

// The file name operand of a keyword (<, >, >>, MLIST >): the text behind
// `from` in argument 0; a quoted name, which the line's splitting cut at
// its commas, goes on through the further arguments, joined again with ','.
// False when something follows a quoted name.
bool ParseFileNameArguments(const char* from, char* out, u32 size);
