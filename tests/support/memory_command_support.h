// The memory commands against the simulated target: a fixture with the
// chip's ROM and RAM mapped, direct access to target bytes for setting up
// and checking, and a runner that waits out a busy command.
#pragma once

#include <string>
#include <vector>

#include "core/target/emulator_interface.h"
#include "core/runtime/front_end_protocol.h"
#include "tests/support/emulator_test_support.h"

namespace memtest {

// ROM 0..3FFFF and RAM FF8000..FFFFFF; 100000..10FFFF is mapped but the
// simulated chip has nothing there (the emulator reports an error).
constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nMAP 100000,10FFFF\r\n";
constexpr char kBadAddress[] = " アドレス指定が誤りです";
constexpr char kBadData[] = " データ指定が誤りです";
constexpr char kBadFormat[] = " コマンドのフォーマットが不正です";
constexpr char kVerify[] = " Ｖｅｒｉｆｙエラー";
constexpr char kMapError[] = "バス／アドレス／マップエラー";
constexpr char kTargetRunning[] = " ターゲット実行中は使用できません";

class MemoryCommands : public emutest::EmulatorCore {
 protected:
  bool Start(const std::map<std::string, std::string>& settings = {}) { return StartCore(kConfig, settings); }

  void Load(u32 address, const std::vector<u8>& bytes) {
    ASSERT_EQ(0u, EmuWriteBlock(bytes.data(), address, static_cast<u32>(bytes.size())));
  }
  std::vector<u8> Bytes(u32 address, u32 count) {
    std::vector<u8> bytes(count);
    EXPECT_EQ(0u, EmuReadBlock(bytes.data(), address, count));
    return bytes;
  }
  // Resumes a core that polls the keyboard until it waits for a line.
  void Settle() {
    for (int i = 0; i < 1000000 && driver.WaitState() == WaitBusy; ++i) driver.SendKey(0);
  }
  // Types a line, lets the command finish and returns what it printed
  // (UTF-8 rows joined by '\n', without the echo and the new prompt).
  std::string Run(const std::string& line) {
    driver.TypeLine(line);
    Settle();
    return RowsAfterEcho(line);
  }
  // Pattern bytes 0x41, 0x42, ... at address.
  void LoadLetters(u32 address, u32 count) {
    std::vector<u8> bytes;
    for (u32 i = 0; i < count; ++i) bytes.push_back(static_cast<u8>(0x41 + i));
    Load(address, bytes);
  }
};

}  // namespace memtest
