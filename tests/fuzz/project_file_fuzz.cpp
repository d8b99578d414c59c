// libFuzzer target over the project file "kstdruvo.kpj": every input is
// read section by section and rewritten; the reader and the rewriter must
// agree on what the file holds (tests/fuzz/project_file_check.h). Its
// corpus (tests/fuzz/corpus/project_file) is replayed by the normal tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/project_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string problem = projectcheck::CheckProjectText(text);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
