// libFuzzer target over the state file "KSTDRUVO.DAT": each input is the
// file, loaded as at start-up in a directory of the process's own (the
// current one only while it is read: libFuzzer's paths are relative); then
// the ring taken is checked, every line read, recalled both ways and a
// line added, and the defines taken are substituted into a text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/keys/input_history.h"
#include "core/keys/state_file.h"
#include "core/keys/user_strings.h"
#include "debuginfo/evaluator/define_expansion.h"
#include "debuginfo/evaluator/define_slots.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string directory = fuzzinput::WriteInputNamed("state", "KSTDRUVO.DAT", data, size);
  if (directory.empty()) return 0;
  ResetInputHistory();
  ClearUserStrings();
  ClearDefineSlots();
  {
    const fuzzinput::InDirectory in(directory);
    LoadStateFile();
  }
  if (!CheckInputHistoryRing(InputHistoryRing)) std::abort();
  char line[512];
  for (u32 i = 0; i < HistoryLineCount(); ++i)
    if (!HistoryLine(i, line, sizeof line)) std::abort();
  StartHistoryRecall();
  for (int n = 0; n < 300 && RecallHistory("", line, sizeof line, 1); ++n) {
  }
  for (int n = 0; n < 300 && RecallHistory("", line, sizeof line, 0); ++n) {
  }
  AddHistoryLine("G 100");
  if (!CheckInputHistoryRing(InputHistoryRing)) std::abort();
  NewestHistoryLine(line, sizeof line);
  ExpandDefines("A+B*C_1 (x) \x82\xa0");
  return 0;
}
