// The I/O database tests' support: definition texts written into a fresh
// directory (UTF-8 turned into code page 932 with CR LF line ends), loaded
// through the reader, and the store's page memory as the database's home.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "core/target/emulator_config.h"
#include "debuginfo/store/debug_info_store.h"
#include "iowindow/db/io_database.h"
#include "iowindow/db/io_reader.h"
#include "iowindow/db/io_tree.h"
#include "resources/cp932.h"

namespace iotest {

inline std::string ToCp932(const std::string& utf8) {
  std::string out;
  Utf8ToCp932(utf8, out);
  return out;
}
inline std::string ToUtf8(const std::string& cp932) {
  std::string out;
  Cp932ToUtf8(cp932, out);
  return out;
}

// Text lines joined with CR LF (and one behind the last), in code page 932.
inline std::string DefinitionText(const std::vector<std::string>& lines) {
  std::string utf8;
  for (const std::string& line : lines) utf8 += line + "\r\n";
  return ToCp932(utf8);
}

class IoDefinition : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kestram-io-XXXXXX";
    directory_ = mkdtemp(pattern);
    savedScale_ = DebugAreaScale;
    DebugAreaScale = 64;
    savedCpu_ = CpuId;
    savedBase_ = PeripheralIoBase;
    CpuId = 0;
    PeripheralIoBase = 0;
    ResetDebugInfoStore();
    unsetenv("TMP");
    unsetenv("TEMP");
    setenv("TMP", directory_.c_str(), 1);
  }
  void TearDown() override {
    IoCloseDefinition();
    unsetenv("TMP");
    DebugAreaScale = savedScale_;
    CpuId = savedCpu_;
    PeripheralIoBase = savedBase_;
    ResetDebugInfoStore();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = directory_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Loads the lines as a definition file; the visible line count.
  u32 Load(const std::vector<std::string>& lines) {
    return IoLoadDefinitionPath(Write("TEST.IO", DefinitionText(lines)).c_str());
  }
  // The files left in the test's directory (the temporary one).
  std::vector<std::string> FilesLeft() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_))
      names.push_back(entry.path().filename().string());
    return names;
  }
  std::string directory_;

 private:
  u32 savedScale_ = 0;
  u16 savedCpu_ = 0;
  u32 savedBase_ = 0;
};

// A node's name as UTF-8.
inline std::string NodeName(u32 id) {
  const IoNode* node = IoNodeRecord(id);
  return node ? ToUtf8(IoPoolText(node->name)) : "(none)";
}
inline std::string PoolUtf8(IoHandle handle) { return ToUtf8(IoPoolText(handle)); }

}  // namespace iotest
