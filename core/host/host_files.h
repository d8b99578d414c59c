// The core's file services over POSIX. Every file opened by a name that the
// user or a file gave is found case-insensitively (ResolvePathNoCase). Counts
// are 32 bits; the wrappers return -1 on failure and never report.
#pragma once
#include "core/runtime/core_types.h"

enum FileOpenMode : int { FileRead = 0, FileWrite = 1, FileReadWrite = 2 };
enum FileSeekOrigin : int { SeekBegin = 0, SeekCurrent = 1, SeekEnd = 2 };

// An existing file: mode 0 read, 1 write, 2 read and write; any other mode
// and a missing file give -1. Every file the core reads goes through here:
// for reading, only a regular file is opened (a FIFO or a device would block
// the program or never end), and the open itself never waits.
i32 OpenExistingFile(const char* name, int mode);
// A file read as a stream of bytes in pieces (the key playback file): as
// OpenExistingFile for reading, but a character device (/dev/zero) is taken
// too.
i32 OpenStreamForReading(const char* name);
// Why the last of these opens gave -1: the name finds nothing, it is no
// regular file (or a directory), or the host refused to open it (its
// permissions).
enum FileOpenFailure : int { FileMissing = 1, FileNotRegular = 2, FileUnreadable = 3 };
extern FileOpenFailure LastFileOpenFailure;
// The host's open(2) under OpenExistingFile; a test puts one in its place
// that refuses a file, as a user without the right to read it is refused
// (a test run as root reads any file).
extern int (*HostOpenFile)(const char* path, int flags);
// True when the name (found as OpenExistingFile finds it) is a regular
// file: a FIFO or a device is no file a reader can take whole.
bool IsRegularFile(const char* name);
// True when the name (found as OpenExistingFile finds it) is a folder.
bool IsFolder(const char* name);
// The host path of a file to create: an existing file of any letter case
// keeps its own name; otherwise the directories are found case-insensitively
// and the last component is taken as written, in the host's spelling. False
// when a directory is missing or the path does not fit.
bool ResolveNameForCreate(const char* name, char* out, u32 size);
// A file created (or truncated, an existing one of any letter case) for
// reading and writing; -1 when it cannot be.
i32 CreateNewFile(const char* name);
// A file written as it goes, every byte in the file as soon as it is
// written: created empty (an existing one of any letter case emptied) or,
// with keepContents, opened as it is (created when missing), for reading
// and writing at its start. A device or FIFO is written as it is
// (OpenDeviceForWriting). -1 when no file can be had: a missing or
// read-only directory, a directory of that name, a write-protected file;
// what stood under the name then stays as it was.
i32 OpenFileForWriting(const char* name, bool keepContents);
// A device or FIFO at a host path, opened for writing without waiting: a
// FIFO that nothing reads is refused at once instead of waited on. -1 when
// it cannot be opened.
i32 OpenDeviceForWriting(const char* hostPath);
int CloseFile(i32 handle);
int RemoveFile(const char* name);
// Bytes read (fewer only at the file's end) or -1.
i32 ReadFileBytes(i32 handle, void* buffer, u32 count);
// count when every byte was written; -1 on an error or a short write (a
// full disk).
i32 WriteFileBytes(i32 handle, const void* buffer, u32 count);
// Writes every byte or aborts with message 40 "ディスクがいっぱいです".
void WriteFileOrAbort(i32 handle, const void* buffer, u32 count);
// The new position, or -1.
i32 SeekFile(i32 handle, i32 offset, int origin);
int SetCurrentDir(const char* path);
// At most size - 1 bytes (the original's buffer is 256); 0 or -1.
int GetCurrentDir(char* buffer, u32 size);
void SleepMs(u32 ms);
