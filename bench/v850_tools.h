// The V850 cross tools the benchmarks compare against: finding one by name,
// the GNU simulator's memory for the fixture programs, and running a tool
// with its output thrown away.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace benchtools {

inline bool IsExecutable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// The folder a script of the shared tools beside the checkout prints
// (../shared/tools, or the folder KESTRAM_SHARED_TOOLS names); the script
// unpacks its tools on first use. "" when there is no such script.
inline std::string SharedToolFolder(const char* script) {
  const char* shared = std::getenv("KESTRAM_SHARED_TOOLS");
  const std::string path =
      (shared ? std::string(shared) : std::string(KESTRAM_SOURCE_DIR) + "/../shared/tools") + "/" + script;
  if (!IsExecutable(path)) return "";
  std::string dir;
  if (FILE* f = popen((path + " 2>/dev/null").c_str(), "r")) {
    char buf[512] = {};
    if (fgets(buf, sizeof buf, f)) dir = buf;
    pclose(f);
  }
  while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
  return dir;
}

// The path of the cross tool name (e.g. "v850-elf-run"): looked for in
// V850_TOOLCHAIN_DIR, /opt/v850-elf, PATH and last the shared toolchain
// beside the checkout; "" when there is none.
inline std::string FindV850Tool(const std::string& name) {
  std::vector<std::string> candidates;
  if (const char* dir = std::getenv("V850_TOOLCHAIN_DIR")) {
    candidates.push_back(std::string(dir) + "/bin/" + name);
    candidates.push_back(std::string(dir) + "/" + name);
  }
  candidates.push_back("/opt/v850-elf/bin/" + name);
  if (const char* path = std::getenv("PATH")) {
    std::string p = path;
    size_t start = 0;
    while (start <= p.size()) {
      size_t end = p.find(':', start);
      if (end == std::string::npos) end = p.size();
      if (end > start) candidates.push_back(p.substr(start, end - start) + "/" + name);
      start = end + 1;
    }
  }
  for (const std::string& c : candidates)
    if (IsExecutable(c)) return c;
  const std::string shared = SharedToolFolder("v850-toolchain") + "/" + name;
  return IsExecutable(shared) ? shared : "";
}

// GDB for V850 (the GNU simulator built in): where the cross tools are
// looked for, then the shared tools' own GDB; "" when there is none.
inline std::string FindV850Gdb() {
  const std::string gdb = FindV850Tool("v850-elf-gdb");
  if (!gdb.empty()) return gdb;
  const std::string shared = SharedToolFolder("v850-gdb") + "/v850-elf-gdb";
  return IsExecutable(shared) ? shared : "";
}

// The GNU simulator's memory options for the fixture programs, as the
// recording scripts give them (tests/fixtures/gnu_sim_memory.sh): one string,
// and its words. Empty when the file cannot be read.
inline std::string GnuSimMemory() {
  std::ifstream f(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/gnu_sim_memory.sh");
  const std::string key = "GNU_SIM_MEMORY=\"";
  std::string line;
  while (std::getline(f, line))
    if (line.compare(0, key.size(), key) == 0) return line.substr(key.size(), line.find('"', key.size()) - key.size());
  return "";
}
inline std::vector<std::string> GnuSimMemoryWords() {
  std::istringstream in(GnuSimMemory());
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Runs argv[0] with the null-terminated argv, its standard output thrown
// away; returns its exit status, or -1 when it did not run or exit.
inline int RunQuietly(const char* const* argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace benchtools
