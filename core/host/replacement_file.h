// Files written whole or not at all: the new file is written under a
// temporary name beside the one it replaces, flushed to the disk and renamed
// over it only when every byte is out, so that a full disk, a write error or
// a kill never leaves a cut file under the name. The temporary names carry
// the writer's process id, so that two sessions in one directory never share
// one and a later start can tell a killed session's leftover from a file that
// a running session is still writing.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 ReplacementPathSize = 4096;

struct ReplacementFile {
  i32 handle = -1;
  bool inPlace = false;                 // a device or FIFO, written as it is
  char path[ReplacementPathSize];       // the file replaced, as the host spells it
  char temporary[ReplacementPathSize];  // the new file until it is committed
};

// Opens the new file for reading and writing; with keepContents it starts
// with the bytes of the file it replaces (its position at their end). The
// name is found as CreateNewFile finds it (letter case, code page 932). A
// device or FIFO is written in place (a FIFO only while something reads
// it). False when the file cannot be created: a missing or read-only
// directory, a directory of that name, a write-protected file.
bool CreateReplacementFile(ReplacementFile* file, const char* name, bool keepContents = false);
// The same for a path already in the host's spelling (the front end's).
bool CreateReplacementAtPath(ReplacementFile* file, const char* hostPath, bool keepContents = false);
// Flushes the new file to the disk, closes it and renames it over the old
// one. False when any of that failed: the new file is removed then and the
// old one stays as it was.
bool CommitReplacementFile(ReplacementFile* file);
// Closes and removes the new file; the old one stays as it was.
void DiscardReplacementFile(ReplacementFile* file);

// Removes from the directory (null: the current one) the temporary files
// that sessions which no longer run left behind (a kill, a power cut).
// Files of running sessions and any other file stay.
void RemoveStaleTemporaryFiles(const char* directory);
