// The temporary file of the preprocessed definition: unique, exclusive and
// nameless once open.
#include "iowindow/db/io_temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

// Picks a directory from the environment, then creates the definition's temporary file there and
// unlinks it.
std::string IoTempDirectory() {
  const char* dir = std::getenv("TMP");
  if (!dir || !*dir) dir = std::getenv("TEMP");
  if (!dir || !*dir) return ".";
  return dir;
}

i32 IoCreateTempFile() {
  std::string path = IoTempDirectory();
  if (path.back() != '/') path += '/';
  path += "ifdef$.$$$.XXXXXX";
  if (path.size() >= PATH_MAX) return -1;
  std::vector<char> name(path.begin(), path.end());
  // mkostemp writes the unique name over the X's, so it needs a writable, NUL-terminated copy.
  name.push_back(0);
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  unlink(name.data());
  return fd;
}
