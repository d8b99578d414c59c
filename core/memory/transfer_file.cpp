// The transfer files: operand, buffered reading, writing by a temporary
// name and a rename, and the percentage.
#include "core/memory/transfer_file.h"

#include <cstdio>
#include <cstring>

#include "core/host/host_files.h"
#include "core/host/work_directory.h"
#include "core/runtime/file_name_operand.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"

// The returned pointer lies inside name, so it stays valid only as long as the caller's buffer
// does.
const char* ParseFileOperand(char* name, u32 size) {
  const char* p = ParseFileName(SkipBlanks(), name, size, FileNameToComma);
  if (p == nullptr) return nullptr;  // text behind a quoted name
  // The position is stored before the empty-name test, so an empty operand is consumed even though
  // nullptr is returned.
  ParsePointer = p;
  if (name[0] == 0) return nullptr;
  // This may rewrite name in place, so the dot and slash are looked up only afterwards.
  MakeWorkPath(name, size);
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strrchr(name, '/');
  // In "/a.b/file" the last dot comes before the last slash and belongs to a directory, so the
  // result is the terminating zero.
  if (!dot || (slash && dot < slash)) return name + std::strlen(name);
  return dot + 1;
}

bool ExtensionIs(const char* extension, const char* word) {
  while (*extension && *word) {
    if (UpperAscii(*extension) != UpperAscii(*word)) return false;
    ++extension;
    ++word;
  }
  // Both words must end together, so "HE" does not match "HEX".
  return *extension == 0 && *word == 0;
}

int TransferPercent(u64 done, u64 total) {
  if (total == 0 || done >= total) return 100;
  return static_cast<int>(done * 100 / total);
}

bool OpenTransferInput(TransferInput* in, const char* name) {
  in->handle = OpenExistingFile(name, FileRead);
  if (in->handle < 0) return false;
  i32 end = SeekFile(in->handle, 0, SeekEnd);
  // A failed seek gives size 0, which only makes the percentage read 100; reading itself never
  // uses size.
  in->size = end < 0 ? 0 : static_cast<u64>(end);
  RewindTransferInput(in);
  return true;
}

void CloseTransferInput(TransferInput* in) {
  if (in->handle >= 0) CloseFile(in->handle);
  // The -1 makes a second close harmless.
  in->handle = -1;
}

void RewindTransferInput(TransferInput* in) {
  SeekFile(in->handle, 0, SeekBegin);
  in->position = 0;
  // Emptying the buffer forces the next read to the file; otherwise bytes from the old position
  // would be delivered.
  in->fill = 0;
  in->next = 0;
}

int RefillTransferInput(TransferInput* in) {
  i32 got = ReadFileBytes(in->handle, in->buffer, sizeof in->buffer);
  in->fill = got > 0 ? static_cast<u32>(got) : 0;
  in->next = 0;
  if (in->fill == 0) return -1;
  ++in->position;
  return in->buffer[in->next++];
}

u32 ReadTransferBytes(TransferInput* in, u8* out, u32 count) {
  u32 done = 0;
  while (done < count) {
    if (in->next == in->fill) {
      i32 got = ReadFileBytes(in->handle, in->buffer, sizeof in->buffer);
      in->fill = got > 0 ? static_cast<u32>(got) : 0;
      in->next = 0;
      if (in->fill == 0) break;
    }
    u32 part = in->fill - in->next;
    // With 100 bytes buffered, a request for 4096 copies 100, refills, and goes on with the
    // missing 3996.
    if (part > count - done) part = count - done;
    std::memcpy(out + done, in->buffer + in->next, part);
    in->next += part;
    in->position += part;
    done += part;
  }
  return done;
}

bool OpenTransferOutput(TransferOutput* out, const char* name) {
  out->failed = false;
  out->fill = 0;
  return CreateReplacementFile(&out->file, name);
}

namespace {
void FlushTransferOutput(TransferOutput* out) {
  // After one failed write later data is dropped, but fill is still reset so that PutTransferBytes
  // has room and its loop ends.
  if (out->fill && !out->failed && WriteFileBytes(out->file.handle, out->buffer, out->fill) < 0) out->failed = true;
  out->fill = 0;
}
}  // namespace

void PutTransferBytes(TransferOutput* out, const void* bytes, u32 count) {
  const u8* p = static_cast<const u8*>(bytes);
  while (count > 0) {
    u32 part = sizeof out->buffer - out->fill;
    if (part > count) part = count;
    std::memcpy(out->buffer + out->fill, p, part);
    out->fill += part;
    p += part;
    count -= part;
    if (out->fill == sizeof out->buffer) FlushTransferOutput(out);
  }
}

bool CommitTransferOutput(TransferOutput* out) {
  // The tail is written before failed is tested, since this last write can fall short too.
  FlushTransferOutput(out);
  if (out->failed) {
    DiscardReplacementFile(&out->file);
    return false;
  }
  return CommitReplacementFile(&out->file);
}

void DiscardTransferOutput(TransferOutput* out) { DiscardReplacementFile(&out->file); }
