// The source-file search with its eight-slot path cache.
#include "debuginfo/source/source_file_search.h"

#include "core/host/host_files.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/source/search_path.h"
#include "debuginfo/source/source_path.h"
#include "debuginfo/source/source_reader_seams.h"

// Resolves source names to open host files. OpenSourceFile asks the cache first, then the
// program's directory or the name as given, and last the search path, whose outcome, found or not,
// fills one cache slot. RememberSourceFile puts a path into the same slots ahead of time. Slots
// are matched by file-name part alone, without regard to case, so two files of one name in
// different directories share an answer.
SourceFileCacheRecord SourceFileCache[kSourceFileCacheSlots];

namespace {
// Moves on by one with each OpenSourceFile call, so that the slot given up when all are taken
// changes from call to call.
u32 SearchStart = 0;

i32 OpenPath(const char* directory, const char* name) {
  char path[kSourcePathSize * 2];
  if (!JoinSourcePath(directory, name, path, sizeof path)) return -1;
  return OpenExistingFile(path, FileRead);
}

// Keeps the name itself in place of a path, so that the file-name comparison works for failures as
// well.
void RememberNotFound(SourceFileCacheRecord* slot, const char* name) {
  StrCopyBounded(slot->path, kSourcePathSize, name);
  slot->namePart = static_cast<u32>(PathFileName(slot->path) - slot->path);
  slot->notFound = 1;
}

bool HasDrive(const char* name) { return name[0] != 0 && name[1] == ':'; }
bool IsAbsolute(const char* name) { return name[0] == '/' || name[0] == '\\' || HasDrive(name); }
}  // namespace

void ForgetSourceFileCache() {
  for (SourceFileCacheRecord& slot : SourceFileCache) slot = SourceFileCacheRecord{};
  SearchStart = 0;
}

i32 SearchSourcePath(const char* name, const char* variable, SourceFileCacheRecord* slot) {
  BeginSearchPath(variable);
  char directory[kSearchDirSize];
  while (NextSearchDir(directory) != nullptr) {
    char path[kSourcePathSize];
    // A joined path that does not fit rules out this directory only, not the whole search.
    if (!JoinSourcePath(directory, name, path, sizeof path)) continue;
    const i32 handle = OpenExistingFile(path, FileRead);
    if (handle < 0) continue;
    StrCopyBounded(slot->path, kSourcePathSize, path);
    slot->namePart = static_cast<u32>(PathFileName(slot->path) - slot->path);
    slot->notFound = 0;
    return handle;
  }
  RememberNotFound(slot, name);
  return -1;
}

bool RememberSourceFile(const char* name) {
  if (name == nullptr || *name == 0) return false;
  char path[kSourcePathSize];
  // From the program's directory, then as given.
  const char* directories[] = {SourceProgramDirectory()[0] != 0 && !IsAbsolute(name) ? SourceProgramDirectory() : nullptr,
                               nullptr};
  bool found = false;
  for (const char* directory : directories) {
    if (!JoinSourcePath(directory, name, path, sizeof path)) continue;
    const i32 handle = OpenExistingFile(path, FileRead);
    if (handle < 0) continue;
    // The file was opened only to see that it exists; what is kept is the path.
    CloseFile(handle);
    found = true;
    break;
  }
  if (!found) return false;
  const char* part = PathFileName(name);
  if (part == name) return true;  // the bare name is searched for as it is
  // The slot of that name, else a free one, else the one the next search
  // starts after.
  SourceFileCacheRecord* slot = nullptr;
  // A slot that recorded this name as not found matches too, and the path found now replaces that
  // failure.
  for (SourceFileCacheRecord& s : SourceFileCache) {
    if (s.path[0] != 0 && StrCompareNoCase(s.path + s.namePart, part) == 0) slot = &s;
  }
  for (SourceFileCacheRecord& s : SourceFileCache) {
    if (slot == nullptr && s.path[0] == 0) slot = &s;
  }
  if (slot == nullptr) slot = &SourceFileCache[SearchStart];
  StrCopyBounded(slot->path, kSourcePathSize, path);
  slot->namePart = static_cast<u32>(PathFileName(slot->path) - slot->path);
  slot->notFound = 0;
  return true;
}

i32 OpenSourceFile(const char* name) {
  if (name == nullptr || *name == 0) return -1;
  // The cache: from the slot after the last search's start, wrapping round.
  SearchStart = (SearchStart + 1) % kSourceFileCacheSlots;
  SourceFileCacheRecord* fill = nullptr;
  for (int i = 0; i < kSourceFileCacheSlots; ++i) {
    SourceFileCacheRecord& slot = SourceFileCache[(SearchStart + i) % kSourceFileCacheSlots];
    // The first free slot is noted for a new result, but the scan goes on, since a match may lie
    // behind it.
    if (slot.path[0] == 0) {
      if (fill == nullptr) fill = &slot;
      continue;
    }
    // With all eight slots taken, the last one visited is given up: a start of 3 visits 3 to 7,
    // then 0 to 2, and offers slot 2.
    fill = fill == nullptr && i == kSourceFileCacheSlots - 1 ? &slot : fill;
    if (StrCompareNoCase(slot.path + slot.namePart, PathFileName(name)) != 0) continue;
    // A recorded failure answers without touching the disk, so a file created later stays unseen
    // until the slot is reused or the cache emptied.
    if (slot.notFound) return -1;
    const i32 handle = OpenExistingFile(slot.path, FileRead);
    if (handle >= 0) return handle;
    slot = SourceFileCacheRecord{};  // the file went away: search again
    if (fill == nullptr) fill = &slot;
  }
  if (fill == nullptr) fill = &SourceFileCache[(SearchStart + kSourceFileCacheSlots - 1) % kSourceFileCacheSlots];
  // The program's own directory, or the name as given.
  const i32 direct = SourceProgramDirectory()[0] != 0 && !IsAbsolute(name) ? OpenPath(SourceProgramDirectory(), name)
                                                                       : OpenPath(nullptr, name);
  // A file opened directly is not cached; the chosen slot stays as it was.
  if (direct >= 0) return direct;
  // With the flag set, "lib/util.c" is looked for as "util.c" in each directory, otherwise as
  // "lib/util.c" below it.
  const char* searched = DirectoryNamesFlag ? PathFileName(name) : name;
  return SearchSourcePath(searched, "ZUVOD", fill);
}
