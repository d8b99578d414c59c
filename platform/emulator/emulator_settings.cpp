// Settings of the simulated chip: the settings file and the ZYN4W32_*
// environment variables (the variables win), read at every ZynOpen.
//
//   file: $ZYN4W32_INI, else "zyn4w32.ini" in the current directory
//   lines "key = value"; '#' or ';' start a comment; keys in any case
//   key       variable          values                       default
//   chip      ZYN4W32_CHIP      0..65535 (0x.. hex allowed)  0
//   rom_kb    ZYN4W32_ROM_KB    32 64 128 256 512 1024       256
//   ram_kb    ZYN4W32_RAM_KB    1 2 3 4 6 8 10 12 16 20 24 28  28
//   mode      ZYN4W32_MODE      0 1 2 3 6 7                  2 (single-chip)
//   core      ZYN4W32_CORE      V850 or V850E                V850E
//   clock_mhz ZYN4W32_CLOCK_MHZ 0.001..1000                  20
//   fault     ZYN4W32_FAULT     CODE[:CALL[:N]]              none
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "emulator/target_state.h"

namespace zyn {
namespace {

// Builds the emulator's settings from defaults, then the file, then the environment, each later
// source overwriting the earlier. File lines and variables go through the same key handler, so
// both meet the same checks. ROM and RAM sizes are kept as two 4-bit codes in one word, and the
// helpers turn them into kilobytes or bytes and back. The fault setting is stored with the rest
// and consulted later by call name.
constexpr uint32_t kRamKb[16] = {1, 16, 6, 0, 3, 24, 10, 0, 2, 20, 8, 0, 4, 28, 12, 0};

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Base 0 takes the radix from the prefix, so "0x10" is 16 and "010" is 8. The output is written
// only on success.
bool ParseNumber(const std::string& text, uint64_t max, uint32_t* out) {
  std::string s = Trim(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 0);
  // strtoull accepts a minus sign and wraps the value, hence the explicit test for it; the end
  // test rejects trailing characters such as in "12k".
  if (errno != 0 || *end != '\0' || s[0] == '-' || v > max) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// Works on a local record and copies it out at the end, so a bad text leaves the caller's fault as
// it was.
bool ParseFault(const std::string& text, FaultSpec* out) {
  std::string s = Trim(text);
  FaultSpec f;
  size_t c1 = s.find(':');
  // Without a colon c1 is npos and substr yields the whole text.
  if (!ParseNumber(s.substr(0, c1), 0xFFFF, &f.code)) return false;
  if (f.code != ZYN_ERR_NO_RESPONSE && f.code != ZYN_WARN_STATUS && f.code != ZYN_ERR_HARDWARE)
    return false;
  f.call = "zyninit";
  if (c1 != std::string::npos) {
    std::string rest = s.substr(c1 + 1);
    size_t c2 = rest.find(':');
    std::string call = Lower(Trim(rest.substr(0, c2)));
    if (call.empty()) return false;
    // The prefix is optional: "Open" and "ZynOpen" both end up as "zynopen", the lower-case form
    // that InjectedFault compares with.
    f.call = call.compare(0, 3, "zyn") == 0 ? call : "zyn" + call;
    if (c2 != std::string::npos && !ParseNumber(rest.substr(c2 + 1), 0xFFFFFFFF, &f.nth))
      return false;
  }
  *out = f;
  return true;
}

// Applies one setting; false when the key is unknown or the value bad.
bool ApplySetting(Settings* s, const std::string& key, const std::string& value) {
  uint32_t n = 0;
  if (key == "chip") {
    if (!ParseNumber(value, 0xFFFF, &n)) return false;
    s->chip_code = static_cast<uint16_t>(n);
  } else if (key == "rom_kb") {
    int index = ParseNumber(value, 0xFFFF, &n) ? RomIndexForKb(n) : -1;
    if (index < 0) return false;
    // The low four bits hold the ROM index and the next four the RAM code; each key replaces its
    // own bits and keeps the other's.
    s->env.sizes = static_cast<uint16_t>((s->env.sizes & 0xFFF0) | index);
  } else if (key == "ram_kb") {
    int code = ParseNumber(value, 0xFFFF, &n) ? RamCodeForKb(n) : -1;
    if (code < 0) return false;
    // For 28 KB the code is 13, which puts 0xD0 here; with ROM index 3 the word becomes 0xD3.
    s->env.sizes = static_cast<uint16_t>((s->env.sizes & 0xFF0F) | (code << 4));
  } else if (key == "mode") {
    if (!ParseNumber(value, 7, &n) || n == 4 || n == 5) return false;
    s->env.cpu_mode = static_cast<uint16_t>(n);
  } else if (key == "core") {
    std::string v = Lower(Trim(value));
    if (v == "v850") s->isa = v850sim::Cpu::Isa::V850;
    else if (v == "v850e") s->isa = v850sim::Cpu::Isa::V850E;
    else return false;
  } else if (key == "clock_mhz") {
    std::string v = Trim(value);
    char* end = nullptr;
    double mhz = std::strtod(v.c_str(), &end);
    // The range test is written as a negation so that "nan", which strtod accepts, is refused as
    // well.
    if (v.empty() || *end != '\0' || !(mhz >= 0.001 && mhz <= 1000.0)) return false;
    s->clock_mhz = mhz;
  } else if (key == "fault") {
    if (!ParseFault(value, &s->fault)) return false;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int RomIndexForKb(uint32_t kb) {
  for (int i = 0; i <= 5; ++i)
    if ((32u << i) == kb) return i;
  return -1;
}

// Zero entries in the table mark codes without a size, so a request for 0 KB must not match them.
int RamCodeForKb(uint32_t kb) {
  for (int c = 0; c < 16; ++c)
    if (kRamKb[c] != 0 && kRamKb[c] == kb) return c;
  return -1;
}

uint32_t RomSizeBytes(const ZynEnvRec& env) {
  if (env.cpu_mode == 0 || env.cpu_mode == 1) return 0;  // ROM-less: no internal ROM
  // Index 3 gives 32 << 3 = 256 KB. The index is not checked here; IsValidEnv is what limits it to
  // 5.
  return (32u << (env.sizes & 0x0F)) * 1024;
}

uint32_t RamSizeBytes(const ZynEnvRec& env) { return kRamKb[(env.sizes >> 4) & 0x0F] * 1024; }

bool IsValidEnv(const ZynEnvRec& env) {
  // The upper byte must be clear, and ROM index 5 (1024 KB) is the largest.
  if ((env.sizes & 0xFF00) != 0 || (env.sizes & 0x0F) > 5) return false;
  if (kRamKb[(env.sizes >> 4) & 0x0F] == 0) return false;
  if (env.cpu_mode > 7 || env.cpu_mode == 4 || env.cpu_mode == 5) return false;
  if ((env.masks & ~0x67u) != 0 || env.wait > 5) return false;
  return true;
}

namespace {
// The whole file's bytes; none when it cannot be read.
std::string FileText(const char* path) {
  std::string text;
  if (FILE* file = std::fopen(path, "rb")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}
}  // namespace

// The caller's settings are written only when every source was accepted; on failure only the
// problem text is set.
bool LoadSettings(Settings* out, std::string* problem) {
  Settings s;
  s.env.sizes = static_cast<uint16_t>(3 | (13 << 4));  // ROM 256K, RAM 28K
  s.env.cpu_mode = 2;                                  // single-chip
  const char* path = std::getenv("ZYN4W32_INI");
  const std::string text = FileText(path != nullptr && *path != '\0' ? path : "zyn4w32.ini");
  int line_no = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    // A last line without a newline ends at the text's end; start then passes the size and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++line_no;
    size_t cut = line.find_first_of("#;");
    if (cut != std::string::npos) line.resize(cut);
    // The file is read in binary, so this also removes the carriage return of CR LF line ends.
    line = Trim(line);
    if (line.empty()) continue;
    size_t eq = line.find('=');
    std::string key = eq == std::string::npos ? line : Lower(Trim(line.substr(0, eq)));
    if (eq == std::string::npos || !ApplySetting(&s, key, line.substr(eq + 1))) {
      *problem = "settings file line " + std::to_string(line_no) + ": " + line;
      return false;
    }
  }
  static const char* const kVars[][2] = {
      {"ZYN4W32_CHIP", "chip"},       {"ZYN4W32_ROM_KB", "rom_kb"},
      {"ZYN4W32_RAM_KB", "ram_kb"},   {"ZYN4W32_MODE", "mode"},
      {"ZYN4W32_CORE", "core"},       {"ZYN4W32_CLOCK_MHZ", "clock_mhz"},
      {"ZYN4W32_FAULT", "fault"},
  };
  for (const auto& var : kVars) {
    const char* value = std::getenv(var[0]);
    // An empty variable counts as unset and leaves the file's value or the default.
    if (value == nullptr || *value == '\0') continue;
    if (!ApplySetting(&s, var[1], value)) {
      *problem = std::string(var[0]) + "=" + value;
      return false;
    }
  }
  *out = s;
  return true;
}

// Returns the code the named call should fail with, or 0 to let it run. It changes the target's
// settings, because matching calls are counted there.
uint32_t InjectedFault(Target& t, const char* call) {
  FaultSpec& f = t.settings.fault;
  if (f.code == 0) return 0;
  std::string name = call;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name != f.call) return 0;
  ++f.seen;
  // With nth 0 every matching call fails; with nth 2 the first passes, the second fails and later
  // ones pass again.
  if (f.nth != 0 && f.seen != f.nth) return 0;
  return f.code;
}

}  // namespace zyn
