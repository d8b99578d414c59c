// A child process run by the benches, with the CPU time and peak memory it took.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace benchtools {

struct ChildRun {
  bool ok = false;
  double cpu = 0;
  long peakKb = 0;
};

// Runs argv (a null-ended list, argv[0] a path) in the bench's directory with
// standard input from inputPath, standard output into outputPath and standard
// error thrown away; ok only when it exited by itself.
inline ChildRun RunChild(const char* const* argv, const std::string& inputPath = "/dev/null",
                         const std::string& outputPath = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  ChildRun run;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return run;
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  run.ok = true;
  run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peakKb = usage.ru_maxrss;
  return run;
}

inline ChildRun RunChild(const std::vector<std::string>& args, const std::string& inputPath = "/dev/null",
                         const std::string& outputPath = "/dev/null") {
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return RunChild(argv.data(), inputPath, outputPath);
}

}  // namespace benchtools
