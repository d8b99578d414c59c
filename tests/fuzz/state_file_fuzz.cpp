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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string directory;
  if (directory.empty()) {
    char pattern[] = "/tmp/kestram-state-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    directory = pattern;
  }
  FILE* f = std::fopen((directory + "/KSTDRUVO.DAT").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  char back[4096];
  if (!getcwd(back, sizeof back) || chdir(directory.c_str()) != 0) std::abort();
  ResetInputHistory();
  ClearUserStrings();
  ClearDefineSlots();
  LoadStateFile();
  if (chdir(back) != 0) std::abort();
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
