// The loaders' string window over a string table: a name is read whole
// wherever it starts, also when it runs past the window's end or is longer
// than the window; a name without its NUL inside the table is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "debuginfo/loaders/loader_files.h"

namespace {

class LoaderStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kestram-strings-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = pattern;
  }
  void TearDown() override {
    CloseLoaderFiles();
    std::remove(path_.c_str());
  }
  void Open(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_EQ(0, OpenLoaderFiles(path_.c_str()));
    SetLoaderStringTable(0, static_cast<u32>(bytes.size()));
  }
  std::string path_;
};

TEST_F(LoaderStrings, NamesAreReadWholeWhereverTheWindowEnds) {
  // A short name at 0 fills the window from the table's start; then a long
  // name starts at `at`, inside that window, and runs past its end.
  struct Case {
    u32 at;
    u32 length;
  };
  const Case cases[] = {
      {4096 - 600, 600}, {4096 - 550, 600}, {4096 - 520, 600}, {4096 - 513, 600},
      {4096 - 100, 600}, {3000, 5000}, {10, 9000},
  };
  for (const Case& c : cases) {
    std::string table = std::string("a\0", 2);
    table.resize(c.at, 'x');
    table[c.at - 1] = 0;
    const std::string name(c.length, 'n');
    table += name + std::string(1, '\0') + "tail" + std::string(1, '\0');
    Open(table);
    ASSERT_NE(nullptr, ReadLoaderString(0));
    const char* read = ReadLoaderString(c.at);
    ASSERT_NE(nullptr, read) << c.at << " " << c.length;
    EXPECT_EQ(name, read) << c.at << " " << c.length;
    const char* tail = ReadLoaderString(c.at + c.length + 1);
    ASSERT_NE(nullptr, tail);
    EXPECT_STREQ("tail", tail);
    CloseLoaderFiles();
  }
}

TEST_F(LoaderStrings, ANameWithoutItsNulIsRefused) {
  for (u32 length : {10u, 600u, 5000u}) {
    Open(std::string("a\0", 2) + std::string(length, 'n'));
    EXPECT_NE(nullptr, ReadLoaderString(0));
    EXPECT_EQ(nullptr, ReadLoaderString(2)) << length;
    EXPECT_EQ(nullptr, ReadLoaderString(2 + length)) << length;  // past the table
    CloseLoaderFiles();
  }
}

}  // namespace
