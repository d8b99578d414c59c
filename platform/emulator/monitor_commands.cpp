// The emulator's monitor (ZynCommand, mode 1 = send and wait for the reply).
//
// The buffer holds a NUL-terminated command (at most 4095 bytes are looked
// at). A buffer that begins with the byte 0xFC gets its reply from byte 1
// (byte 0 stays 0xFC), any other from byte 0. The reply replaces the text,
// NUL-terminated, and never passes byte 4095.
//
// An empty command (a lone carriage return) answers the identification,
// ended by CR LF. Commands, in any case, with an optional leading "nc":
//   help, ?   the list of commands          ver     the identification
//   stat      run state, PC, break status   env     settings and address map
//   map       the memory map                count   instructions and clocks
//   trace     frames stored, sampling state
// Anything else answers "Unknown command: <word>" with result code 40.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "emulator/target_state.h"

namespace zyn {
namespace {

constexpr unsigned char kPrefix = 0xFC;

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

const char* CoreName(const Target& t) {
  return t.settings.isa == v850sim::Cpu::Isa::V850E ? "V850E" : "V850";
}

std::string Identification(const Target& t) {
  return Format("ZYN4W32 simulated %s target, chip %u\r\n", CoreName(t), t.settings.chip_code);
}

std::string MapText(const Target& t) {
  static const char* const kKinds[] = {"GARD", "TARGET", "ROM", "RAM", "INTERNAL"};
  ZynMapEntry entries[ZYN_MAP_LIST_MAX];
  uint32_t count = ZYN_MAP_LIST_MAX;
  ListMemoryMap(t, entries, &count);
  std::string out;
  for (uint32_t i = 0; i < count; ++i)
    out += Format("%s%06X-%06X %s", i ? "\n" : "", entries[i].start,
                  entries[i].start + entries[i].size - 1, kKinds[entries[i].kind % 5]);
  return out;
}

std::string Reply(Target& t, const std::string& word, const std::string& line,
                  uint32_t* rc) {
  *rc = ZYN_OK;
  if (word.empty() || word == "ver") return Identification(t);
  if (word == "help" || word == "?")
    return "Commands: help ver stat env map count trace";
  if (word == "stat")
    return Format("%s PC=%08X status=%08X", t.running ? "RUNNING" : "STOPPED",
                  t.cpu.Regs().pc, t.running ? 0u : t.break_status);
  if (word == "env")
    return Format("chip=%u core=%s clock=%.3fMHz interface=%d\nROM=%uK RAM=%uK mode=%u "
                  "masks=%02X wait=%u\n",
                  t.settings.chip_code, CoreName(t), t.settings.clock_mhz, t.interface_no,
                  RomSizeBytes(t.env) / 1024, RamSizeBytes(t.env) / 1024, t.env.cpu_mode,
                  t.env.masks, t.env.wait) +
           MapText(t);
  if (word == "map") return MapText(t);
  if (word == "count")
    return Format("instructions=%llu clocks=%llu",
                  static_cast<unsigned long long>(t.running ? t.cpu.Instructions()
                                                            : t.run_instructions),
                  static_cast<unsigned long long>(t.running ? t.cpu.Cycles() : t.run_cycles));
  if (word == "trace")
    return Format("frames=%u sampling=%s", t.trace.Count(),
                  t.trace.Sampling() ? "ON" : (t.trace.StoppedByEvent() ? "STOPPED" : "OFF"));
  *rc = ZYN_ERR_COMMAND;
  return "Unknown command: " + line;
}

}  // namespace

uint32_t RunMonitorCommand(Target& t, char* buffer, uint32_t mode) {
  if (mode != 1) return ZYN_ERR_PARAM;
  size_t length = strnlen(buffer, ZYN_COMMAND_BUFFER - 1);
  size_t offset = length > 0 && static_cast<unsigned char>(buffer[0]) == kPrefix ? 1 : 0;
  std::string line(buffer + offset, length - offset);
  line = line.substr(0, line.find_first_of("\r\n"));
  size_t b = line.find_first_not_of(" \t");
  line = b == std::string::npos ? "" : line.substr(b);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  auto first_word = [](const std::string& s) {
    std::string w = s.substr(0, s.find_first_of(" \t"));
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return w;
  };
  std::string word = first_word(line);
  if (word == "nc") {
    size_t rest = line.find_first_not_of(" \t", 2);
    line = rest == std::string::npos ? "" : line.substr(rest);
    word = first_word(line);
  }
  uint32_t rc = ZYN_OK;
  std::string reply = Reply(t, word, line, &rc);
  size_t room = ZYN_COMMAND_BUFFER - 1 - offset;
  if (reply.size() > room) reply.resize(room);
  std::memcpy(buffer + offset, reply.data(), reply.size());
  buffer[offset + reply.size()] = '\0';
  return rc;
}

}  // namespace zyn
