// The I/O definition fuzz target's committed corpus, replayed through the
// target's own body: every input reads without a crash, and our own
// definition files among them load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/io_definition_fuzz_body.h"
#include "tests/iowindow/db/io_test_support.h"

namespace {

using iotest::IoDefinition;

TEST_F(IoDefinition, FuzzCorpusReplays) {
  const std::filesystem::path corpus = KESTRAM_SOURCE_DIR "/tests/fuzz/io_definition_corpus";
  u32 inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    RunIoDefinitionInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  EXPECT_GE(inputs, 9u);
  EXPECT_EQ(FilesLeft(), std::vector<std::string>{}) << "no temporary file is left";
}

}  // namespace
