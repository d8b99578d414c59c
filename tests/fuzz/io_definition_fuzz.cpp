// libFuzzer target over the I/O definition preprocessor and reader: one
// input is one definition file. Seed corpus: io_definition_corpus/.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/io_definition_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunIoDefinitionInput(data, size);
  return 0;
}
