// The work directory and the relative names taken in it.
#include "core/host/work_directory.h"

#include "core/host/host_files.h"
#include "core/runtime/string_helpers.h"

char WorkDirectory[WorkDirectorySize] = "";

int MakeWorkPath(char* name, u32 size) {
  if (WorkDirectory[0] == 0 || name[0] == 0) return 0;
  // A leading slash of either kind or a drive such as "C:" counts as absolute. name[1] is read
  // only when name[0] is not the null.
  const bool absolute = name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':');
  if (absolute) return 0;
  char joined[WorkDirectorySize * 2];
  u32 n = StrCopyBounded(joined, sizeof joined, WorkDirectory);
  // "/data" and "A.TXT" join to "/data/A.TXT"; a directory already ending in a separator gets no
  // second one.
  if (n > 0 && joined[n - 1] != '/' && joined[n - 1] != '\\') n += StrCopyBounded(joined + n, sizeof joined - n, "/");
  StrCopyBounded(joined + n, sizeof joined - n, name);
  if (StrLength(joined) + 1 > size) return 0;  // would not fit: left as given
  StrCopyBounded(name, size, joined);
  return 1;
}

void SetWorkDirectory(const char* directory) {
  char previous[WorkDirectorySize];
  if (GetCurrentDir(previous, sizeof previous) != 0) previous[0] = 0;
  // Entering the directory and asking where we are yields its absolute path. The process's own
  // directory is put back afterwards.
  if (SetCurrentDir(directory) != 0 || GetCurrentDir(WorkDirectory, sizeof WorkDirectory) != 0)
    WorkDirectory[0] = 0;
  if (previous[0]) SetCurrentDir(previous);
}
