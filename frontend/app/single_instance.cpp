// The single-instance guard on an advisory file lock.
#include "frontend/app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

std::string SingleInstanceLockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/KESTRAM.lock";
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/KESTRAM-" + std::to_string(getuid()) + ".lock";
}

bool AcquireSingleInstance() {
  static int lockFd = -1;
  if (lockFd >= 0) return true;
  int fd = ::open(SingleInstanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for a lock: do not stand in the way
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lockFd = fd;  // held until the process ends
  return true;
}
