// Runs a command line through the headless driver and returns what the
// command printed (from the output history, UTF-8), without the echo of the
// typed line and without the prompt that follows. The line editor puts the
// completed line into the history when Enter ends it.
#pragma once
#include <string>

#include "core/console/output_history.h"
#include "batch/headless_driver.h"

// How many times the part stands in a command's output.
inline size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

inline u32 OutputMark() { return OutputHistory.write; }

inline std::string OutputSince(u32 mark) {
  std::string bytes;
  for (u32 i = mark; i != OutputHistory.write; i = (i + 1) % OutputHistorySize)
    bytes += static_cast<char>(OutputHistory.ring[i]);
  return bytes;
}

// The output of line typed at the prompt: everything after the Enter up to
// the next prompt (a trailing "\n" + prompt character is removed).
inline std::string RunCommand(HeadlessDriver& driver, const std::string& utf8Line, char prompt = '>') {
  driver.TypeText(Utf8ToCp932(utf8Line));
  u32 mark = OutputMark();
  driver.SendKey(13);
  std::string out = OutputSince(mark);
  std::string typed = Utf8ToCp932(utf8Line);
  if (out.compare(0, typed.size(), typed) == 0) out.erase(0, typed.size());
  std::string tail = std::string("\n") + prompt;
  if (out.size() >= tail.size() && out.compare(out.size() - tail.size(), tail.size(), tail) == 0)
    out.resize(out.size() - tail.size());
  return Cp932ToUtf8(out);
}
