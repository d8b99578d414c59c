// Opening files that the core must refuse: a check run in a child process
// with a bound on its time (an open of a FIFO waits for a writer for good),
// and a file the host refuses to open as it refuses a user without the
// right to read it (a test run as root reads any file, whatever its mode).
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string>

#include "core/host/host_files.h"

namespace filecheck {

// The child's exit status from check (0 to 255), or -1 when it was still
// running after limitMs (it is killed then) or died.
inline int RunInChild(const std::function<int()>& check, int limitMs = 5000) {
  const pid_t pid = fork();
  if (pid == 0) _exit(check());
  if (pid < 0) return -1;
  for (int waited = 0;; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (waited >= limitMs) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    usleep(10000);
  }
}

// While it lives, the core's file layer cannot open a file of this name
// (the last component of the path, as the directory spells it).
class RefusedFile {
 public:
  explicit RefusedFile(const std::string& name) : saved_(HostOpenFile) {
    Name() = name;
    HostOpenFile = [](const char* path, int flags) {
      const std::string p = path;
      const size_t slash = p.rfind('/');
      if (p.substr(slash == std::string::npos ? 0 : slash + 1) == Name()) {
        errno = EACCES;
        return -1;
      }
      return open(path, flags);
    };
  }
  ~RefusedFile() { HostOpenFile = saved_; }
  RefusedFile(const RefusedFile&) = delete;
  RefusedFile& operator=(const RefusedFile&) = delete;

 private:
  static std::string& Name() {
    static std::string name;
    return name;
  }
  int (*saved_)(const char*, int);
};

}  // namespace filecheck
