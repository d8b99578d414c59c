// The host files of the memory transfers RD and WR: the file operand, a
// buffered reader, a writer that replaces the file only when it is
// complete, and the transfer's percentage.
#pragma once
#include "core/host/replacement_file.h"
#include "core/runtime/core_types.h"

constexpr u32 TransferNameSize = 260;

// The file operand at ParsePointer: the text up to the first ',' (or the
// end), blanks around it dropped, or a name in double quotes without them;
// letters kept as written; relative names are taken in the work directory.
// Leaves ParsePointer at the ',' or the end. Returns the extension (the text
// after the last '.' of the last path component, "" without one) inside
// name, or nullptr when there is no name or text follows a quoted one.
const char* ParseFileOperand(char* name, u32 size);
// 1 when the extension is one of the words (compared without case).
bool ExtensionIs(const char* extension, const char* word);

// The percentage of done of total: 0..100, no division by zero, no
// overflow.
int TransferPercent(u64 done, u64 total);

// A file read through a 64 KB buffer.
struct TransferInput {
  i32 handle = -1;
  u64 size = 0;
  u64 position = 0;  // of the next byte
  u32 fill = 0;
  u32 next = 0;
  u8 buffer[65536];
};
// false when the file cannot be opened.
bool OpenTransferInput(TransferInput* in, const char* name);
void CloseTransferInput(TransferInput* in);
void RewindTransferInput(TransferInput* in);
// The next byte, or -1 at the end (or on a read error).
int RefillTransferInput(TransferInput* in);
inline int NextTransferByte(TransferInput* in) {
  if (in->next < in->fill) {
    ++in->position;
    return in->buffer[in->next++];
  }
  return RefillTransferInput(in);
}
// Up to count bytes; the number read.
u32 ReadTransferBytes(TransferInput* in, u8* out, u32 count);

// A file written under a temporary name beside the named one and renamed
// over it by CommitTransferOutput; DiscardTransferOutput removes it and
// leaves any earlier file of the name as it was.
struct TransferOutput {
  ReplacementFile file;
  bool failed = false;  // a write fell short
  u32 fill = 0;
  u8 buffer[65536];
};
// false when the file cannot be created.
bool OpenTransferOutput(TransferOutput* out, const char* name);
void PutTransferBytes(TransferOutput* out, const void* bytes, u32 count);
// false when a write fell short or the file could not be flushed or renamed
// (the file is then discarded).
bool CommitTransferOutput(TransferOutput* out);
void DiscardTransferOutput(TransferOutput* out);
