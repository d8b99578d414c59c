// A large C program for the benchmarks, generated and built with the V850
// cross tools at run time: units of functions and globals (a structure type,
// arrays, pointers) with DWARF 2 debug information and line tables, linked
// from 0x100000 with its data at 0x900000.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/v850_tools.h"

namespace benchtools {

// Where the generated program lives and what the debugger needs to run it.
constexpr char kGeneratedConfig[] =
    "MAP 0,3FFFF\r\nMAP 100000,8FFFFF\r\nMAP 900000,CFFFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 100000\r\nINIT_SP FFEF00\r\n";

inline void WriteTextFile(const std::string& path, const std::string& text) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

// Unit u: one structure type, globals of six kinds in turn and functions
// with a loop, a field store and a call to the one before.
inline std::string GeneratedUnit(int u, int functions, int globals) {
  std::string s;
  char line[512];
  std::snprintf(line, sizeof line,
                "struct rec%d { int id; short flags; char name[12]; unsigned long sum; struct rec%d *next; };\n"
                "typedef struct rec%d rec%d_t;\n",
                u, u, u, u);
  s += line;
  for (int g = 0; g < globals; ++g) {
    switch (g % 6) {
      case 0: std::snprintf(line, sizeof line, "int u%d_count%d = %d;\n", u, g, g); break;
      case 1: std::snprintf(line, sizeof line, "unsigned short u%d_table%d[8];\n", u, g); break;
      case 2: std::snprintf(line, sizeof line, "rec%d_t u%d_rec%d;\n", u, u, g); break;
      case 3: std::snprintf(line, sizeof line, "long u%d_total%d;\n", u, g); break;
      case 4: std::snprintf(line, sizeof line, "char u%d_text%d[16] = \"unit\";\n", u, g); break;
      default: std::snprintf(line, sizeof line, "rec%d_t *u%d_ptr%d;\n", u, u, g); break;
    }
    s += line;
  }
  const int groups = globals / 6 > 0 ? globals / 6 : 1;
  for (int f = 0; f < functions; ++f) {
    const int g = (f % groups) * 6;
    char call[64] = "0";
    if (f > 0) std::snprintf(call, sizeof call, "u%d_f%d(a, b - 1)", u, f - 1);
    std::snprintf(line, sizeof line,
                  "int u%d_f%d(int a, int b)\n{\n  int i, acc = a;\n  rec%d_t *r = &u%d_rec%d;\n"
                  "  for (i = 0; i < b; i++) {\n    acc += u%d_count%d * i;\n    if (acc > 1000)\n"
                  "      acc -= b;\n    r->sum += acc;\n  }\n  r->flags = (short)(acc & 0xFF);\n"
                  "  u%d_total%d += acc;\n  return acc + %s;\n}\n",
                  u, f, u, u, g + 2, u, g, u, g + 3, call);
    s += line;
  }
  return s;
}

// Starts argv (null-terminated) with its output thrown away; the process id
// or -1.
inline pid_t SpawnQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

inline bool WaitQuietly(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Links dir/name.elf from the first units objects that BuildGeneratedCProgram
// compiled in dir; "" on success, else what went wrong.
inline std::string LinkGeneratedCProgram(const std::string& dir, const std::string& name, int units) {
  const std::string gcc = FindV850Tool("v850-elf-gcc");
  if (gcc.empty()) return "no V850 cross tools";
  std::vector<std::string> link = {gcc, "-mv850e", "-nostdlib", "-nostartfiles", "-T", dir + "/generated.ld",
                                   "-o", dir + "/" + name + ".elf", "-x", "assembler-with-cpp", dir + "/crt0.S",
                                   "-x", "none"};
  for (int u = 0; u < units; ++u) {
    char file[32];
    std::snprintf(file, sizeof file, "/u%04d.o", u);
    link.push_back(dir + file);
  }
  if (!WaitQuietly(SpawnQuietly(link))) return "the generated program did not link";
  return "";
}

// Builds dir/name.elf of the given units (each with the given functions and
// globals) with -g -gdwarf-2 -gstrict-dwarf -O0, compiling in a few parallel
// jobs; "" on success, else what went wrong.
inline std::string BuildGeneratedCProgram(const std::string& dir, const std::string& name, int units, int functions,
                                          int globals) {
  const std::string gcc = FindV850Tool("v850-elf-gcc");
  if (gcc.empty()) return "no V850 cross tools";
  std::vector<std::string> objects;
  for (int u = 0; u < units; ++u) {
    char file[32];
    std::snprintf(file, sizeof file, "u%04d", u);
    WriteTextFile(dir + "/" + file + ".c", GeneratedUnit(u, functions, globals));
    objects.push_back(dir + "/" + file + ".o");
  }
  // The start-up code calls the first unit's last function and stops.
  char start[160];
  std::snprintf(start, sizeof start, "\t.text\n\t.globl __start\n__start:\n\tjarl _u0_f%d, lp\n\thalt\n",
                functions - 1);
  WriteTextFile(dir + "/crt0.S", start);
  WriteTextFile(dir + "/generated.ld",
                "ENTRY(__start)\nMEMORY { EXT (rx) : ORIGIN = 0x100000, LENGTH = 8M\n"
                "  RAM (rw) : ORIGIN = 0x900000, LENGTH = 4M }\n"
                "SECTIONS { .text : { *(.text) __text_end = .; } > EXT  .data : { *(.data) } > RAM\n"
                "  .bss : { *(.bss) *(COMMON) } > RAM }\n");
  constexpr int kJobs = 6, kPerJob = 40;
  std::vector<pid_t> running;
  bool ok = true;
  for (int first = 0; first < units; first += kPerJob) {
    std::vector<std::string> args = {gcc, "-mv850e", "-g", "-gdwarf-2", "-gstrict-dwarf", "-O0", "-ffreestanding",
                                     "-fno-builtin", "-c"};
    // gcc -c writes each object beside its source, in the directory.
    for (int u = first; u < units && u < first + kPerJob; ++u) args.push_back(objects[u].substr(0, objects[u].size() - 1) + "c");
    if (static_cast<int>(running.size()) == kJobs) {
      ok = WaitQuietly(running.front()) && ok;
      running.erase(running.begin());
    }
    std::vector<std::string> inDir = {"/bin/sh", "-c", "cd '" + dir + "' && exec \"$0\" \"$@\""};
    inDir.insert(inDir.end(), args.begin(), args.end());
    running.push_back(SpawnQuietly(inDir));
  }
  for (pid_t pid : running) ok = WaitQuietly(pid) && ok;
  if (!ok) return "the generated units did not compile";
  return LinkGeneratedCProgram(dir, name, units);
}

}  // namespace benchtools
