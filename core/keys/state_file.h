// The state file "KSTDRUVO.DAT": the input history ring, the user strings
// of the function keys 11 to 20 and the define texts, kept between runs.
//
//   offset 0     u16 write position of the ring (little-endian)
//          2     u16 oldest position
//          4     u16 ring non-empty flag
//          6     1400 bytes: the ring
//          1406  ten NUL-terminated user strings, then 32 NUL-terminated
//                define texts, nothing behind them; this part holds every
//                text at its longest (older files kept it within 4096 bytes)
#pragma once
#include "debuginfo/evaluator/define_slots.h"
#include "core/keys/user_strings.h"
#include "core/runtime/core_types.h"

constexpr u32 StateFileHeaderSize = 6;
constexpr u32 StateFileTextsSize = UserStringCount * UserStringSize + DefineSlotCount * DefineTextSize;
extern const char* const StateFileName;  // "KSTDRUVO.DAT"
extern const char* const MemoFileName;   // "Memo.KS"

// At start-up: makes sure "Memo.KS" exists, then reads the state file. A
// missing or empty state file is ignored. A short or damaged one (any
// inconsistency, a text longer than its slot included) is ignored too, and
// kept: at exit it is renamed to "KSTDRUVO.BAD" (or the first free of
// "KSTDRUVO.B01" to "KSTDRUVO.B99") before the new file takes its name.
// A state file that is there but cannot be read (its permissions, or no
// regular file) is kept the same way; a directory stays where it is.
void LoadStateFile();
// Whether the last load found a damaged file, and the name it is to be kept
// under at exit (empty when every name is taken: the file then stays and no
// new file is written).
bool StateFileWasDamaged();
// Whether that file could not be read at all (then it counts as damaged).
bool StateFileWasUnreadable();
// Whether the last load found a directory of the state file's name: it is
// not read, never moved aside, and no state file can be written at exit.
bool StateFileIsDirectory();
const char* DamagedStateFileKeepName();
// At exit: writes the state file anew, through a temporary file that is
// flushed to the disk and renamed over it. Every text that a user string or
// a define can hold fits. On any failure the old file stays as it was.
enum StateSaveResult : int {
  StateSaved,        // written, or unchanged
  StateNotCreated,   // no new file could be created (a read-only or missing directory)
  StateNotWritten,   // the new file could not be written out (a full disk)
  StateDamagedKept,  // a damaged file could not be kept aside, so it stays
};
StateSaveResult SaveStateFile();
// At start-up: removes the temporary file of the fixed name that earlier
// versions wrote the state file through, left by a session that was killed.
void RemoveOldStateTemporary();
// 1 when "Memo.KS" could be neither opened nor created.
bool IsMemoFileUnavailable();
