// Connection, settings, environment records, monitor commands, error texts
// and fault injection of the emulator library, through its C interface.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "zyn_test_support.h"

namespace zyntest {
namespace {

class ZynConnection : public ZynFixture {};

TEST_F(ZynConnection, OpenBlockAndHandleErrors) {
  // A second open while one is open fails with its code at +10.
  uint16_t code = 0;
  EXPECT_EQ(OpenConnection(&code), 0u);
  EXPECT_EQ(code, ZYN_ERR_ALREADY_OPEN);
  // The open block's first word must be 1.
  ZynOpenBlock bad{};
  bad.version = 2;
  EXPECT_EQ(ZynOpen(&bad), 0u);
  EXPECT_EQ(bad.error_code, ZYN_ERR_OPEN_BLOCK);
  EXPECT_EQ(ZynOpen(nullptr), 0u);
  // Calls with another handle are refused; the connection stays usable.
  EXPECT_EQ(ZynInit(h_ + 1), static_cast<uint32_t>(ZYN_ERR_HANDLE));
  EXPECT_EQ(ZynRun(0), static_cast<uint32_t>(ZYN_ERR_HANDLE));
  EXPECT_EQ(ZynInit(h_), 0u);
  // After close the handle is dead and a new open works.
  ASSERT_EQ(ZynClose(h_), 0u);
  uint32_t pc = 0;
  EXPECT_EQ(ZynGetReg(h_, ZYN_REG_PC, &pc), static_cast<uint32_t>(ZYN_ERR_HANDLE));
  EXPECT_EQ(ZynClose(h_), static_cast<uint32_t>(ZYN_ERR_HANDLE));
  h_ = OpenConnection();
  EXPECT_NE(h_, 0u);
}

TEST_F(ZynConnection, InterfaceNumberReachesTheChipRecord) {
  EXPECT_NE(ZynSetIFNo(4), 0u);
  EXPECT_NE(ZynSetIFNo(-1), 0u);
  ASSERT_EQ(ZynSetIFNo(2), 0u);
  Reopen();
  ZynChipRec chip{};
  ZynEnvRec env{};
  ASSERT_EQ(ZynGetEnv(h_, &chip, &env), 0u);
  EXPECT_EQ(chip.interface_no, 2);
  ASSERT_EQ(ZynSetIFNo(0), 0u);
}

TEST_F(ZynConnection, DefaultEnvironmentRecordByteForByte) {
  uint8_t chip[8], env[10];
  std::memset(chip, 0xAA, sizeof chip);
  std::memset(env, 0xAA, sizeof env);
  ASSERT_EQ(ZynGetEnv(h_, reinterpret_cast<ZynChipRec*>(chip), reinterpret_cast<ZynEnvRec*>(env)),
            0u);
  // ROM 256K (index 3), RAM 28K (code 13), single-chip, no masks, wait 0.
  const uint8_t want_env[10] = {0xD3, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(env, want_env, 10), 0);
  // Interface 0, core V850E, chip code 0, version 1.00.
  const uint8_t want_chip[8] = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01};
  EXPECT_EQ(std::memcmp(chip, want_chip, 8), 0);
}

TEST_F(ZynConnection, SetEnvValidatesAndKeepsTheRecord) {
  ZynEnvRec env{};
  env.sizes = 0x0001 | (8 << 4);  // ROM 64K, RAM 2K
  env.cpu_mode = 6;
  env.masks = 0x25;
  env.wait = 5;
  env.reserved4 = 7;  // reserved: comes back as 0
  ASSERT_EQ(ZynSetEnv(h_, &env), 0u);
  env.reserved4 = 0;
  ZynChipRec chip{};
  ZynEnvRec back{};
  ASSERT_EQ(ZynGetEnv(h_, &chip, &back), 0u);
  EXPECT_EQ(std::memcmp(&env, &back, sizeof env), 0);

  struct Case {
    const char* what;
    ZynEnvRec env;
  } bad[] = {
      {"ROM index 6", {0x0006, 2, 0, 0, 0}},
      {"unnamed RAM code 3", {0x0030, 2, 0, 0, 0}},
      {"bits above the RAM code", {0x0100, 2, 0, 0, 0}},
      {"CPU mode 4", {0x0000, 4, 0, 0, 0}},
      {"CPU mode 8", {0x0000, 8, 0, 0, 0}},
      {"unknown mask bit", {0x0000, 2, 0, 0x08, 0}},
      {"wait index 6", {0x0000, 2, 0, 0, 6}},
  };
  for (const Case& c : bad) {
    EXPECT_EQ(ZynSetEnv(h_, &c.env), static_cast<uint32_t>(ZYN_ERR_PARAM)) << c.what;
    ASSERT_EQ(ZynGetEnv(h_, &chip, &back), 0u);
    EXPECT_EQ(std::memcmp(&env, &back, sizeof env), 0) << c.what << " changed the record";
  }
  EXPECT_EQ(ZynSetEnv(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
  EXPECT_EQ(ZynGetEnv(h_, &chip, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
}

TEST_F(ZynConnection, EnvironmentVariablesSetChipAndSizes) {
  setenv("ZYN4W32_CHIP", "47", 1);
  setenv("ZYN4W32_ROM_KB", "512", 1);
  setenv("ZYN4W32_RAM_KB", "6", 1);
  setenv("ZYN4W32_CORE", "v850", 1);
  Reopen();
  ZynChipRec chip{};
  ZynEnvRec env{};
  ASSERT_EQ(ZynGetEnv(h_, &chip, &env), 0u);
  EXPECT_EQ(chip.chip_code, 47);
  EXPECT_EQ(chip.core, 0);
  EXPECT_EQ(env.sizes, 0x0004 | (2 << 4));
  // The map follows: ROM up to 512K, RAM 6K below the I/O area.
  uint8_t b = 0;
  EXPECT_EQ(Read(0x7FFFF, &b, 1), 0u);
  EXPECT_EQ(Read(0x80000, &b, 1), static_cast<uint32_t>(ZYN_ERR_UNMAPPED));
  EXPECT_EQ(Read(kIoBase - 6 * 1024, &b, 1), 0u);
  EXPECT_EQ(Read(kIoBase - 6 * 1024 - 1, &b, 1), static_cast<uint32_t>(ZYN_ERR_UNMAPPED));
}

TEST_F(ZynConnection, SettingsFileAndItsErrors) {
  std::string path = ::testing::TempDir() + "zyn4w32_settings_test.ini";
  {
    std::ofstream f(path);
    f << "; simulated chip\n  CHIP = 0x09   # chip 9\nram_kb=4\n\nmode = 3\n";
  }
  setenv("ZYN4W32_INI", path.c_str(), 1);
  setenv("ZYN4W32_RAM_KB", "8", 1);  // the variable wins over the file
  ASSERT_EQ(ZynClose(h_), 0u);
  h_ = OpenConnection();
  ASSERT_NE(h_, 0u);
  ZynChipRec chip{};
  ZynEnvRec env{};
  ASSERT_EQ(ZynGetEnv(h_, &chip, &env), 0u);
  EXPECT_EQ(chip.chip_code, 9);
  EXPECT_EQ((env.sizes >> 4) & 15, 10);  // 8K
  EXPECT_EQ(env.cpu_mode, 3);

  // Bad values make the open fail with code 6 and say what was wrong.
  struct Case {
    const char* file;
    const char* var;
    const char* value;
    const char* named;
  } bad[] = {
      {"rom_kb = 100\n", nullptr, nullptr, "line 1"},
      {"colour = red\n", nullptr, nullptr, "colour"},
      // lines counted across blank ones, the last one without its line feed
      {"chip = 1\n\nrom_kb = 100", nullptr, nullptr, "line 3"},
      {"chip = 1\r\n\r\n; note\r\nrom_kb = 100\r\n", nullptr, nullptr, "line 4"},
      {"", "ZYN4W32_RAM_KB", "5", "ZYN4W32_RAM_KB=5"},
      {"", "ZYN4W32_CHIP", "-1", "ZYN4W32_CHIP"},
      {"", "ZYN4W32_FAULT", "42:ZynRun", "ZYN4W32_FAULT"},
      {"", "ZYN4W32_MODE", "5", "ZYN4W32_MODE"},
  };
  ASSERT_EQ(ZynClose(h_), 0u);
  h_ = 0;
  for (const Case& c : bad) {
    {
      std::ofstream f(path);
      f << c.file;
    }
    unsetenv("ZYN4W32_RAM_KB");
    if (c.var != nullptr) setenv(c.var, c.value, 1);
    uint16_t code = 0;
    uint32_t h = OpenConnection(&code);
    EXPECT_EQ(h, 0u) << c.named;
    if (h != 0) ZynClose(h);
    EXPECT_EQ(code, ZYN_ERR_SETTINGS) << c.named;
    char text[128];
    ZynGetErrorString(0, code, text, sizeof text);
    EXPECT_NE(std::strstr(text, c.named), nullptr) << text;
    if (c.var != nullptr) unsetenv(c.var);
  }
  std::remove(path.c_str());
}

TEST_F(ZynConnection, IdentificationAndMonitorCommands) {
  char buf[ZYN_COMMAND_BUFFER];
  std::strcpy(buf, "\r");
  ASSERT_EQ(ZynCommand(h_, buf, 1), 0u);
  EXPECT_EQ(std::strncmp(buf, "ZYN4W32 simulated V850E target, chip 0", 38), 0) << buf;
  EXPECT_NE(std::strstr(buf, "\r\n"), nullptr);  // ended by a control byte

  struct Case {
    const char* command;
    uint32_t rc;
    const char* reply_has;
  } cases[] = {
      {"ver", 0, "ZYN4W32"},
      {"  HELP", 0, "stat"},
      {"nc stat", 0, "STOPPED PC=00000000"},
      {"map", 0, "000000-03FFFF INTERNAL"},
      {"env", 0, "RAM=28K"},
      {"count", 0, "instructions=0"},
      {"trace", 0, "frames=0"},
      {"frobnicate 12", ZYN_ERR_COMMAND, "Unknown command: frobnicate 12"},
  };
  for (const Case& c : cases) {
    buf[0] = static_cast<char>(0xFC);
    std::strcpy(buf + 1, c.command);
    EXPECT_EQ(ZynCommand(h_, buf, 1), c.rc) << c.command;
    EXPECT_EQ(static_cast<unsigned char>(buf[0]), 0xFC);
    EXPECT_NE(std::strstr(buf + 1, c.reply_has), nullptr) << c.command << " -> " << buf + 1;
  }
  EXPECT_EQ(ZynCommand(h_, buf, 2), static_cast<uint32_t>(ZYN_ERR_PARAM));
  EXPECT_EQ(ZynCommand(h_, nullptr, 1), static_cast<uint32_t>(ZYN_ERR_NULL));
}

TEST_F(ZynConnection, MonitorReplyStaysInsideTheBuffer) {
  // A full buffer without a NUL and an echo of it: nothing is read or written
  // past byte 4095.
  std::vector<char> buf(ZYN_COMMAND_BUFFER + 16, 'x');
  buf[0] = static_cast<char>(0xFC);
  EXPECT_EQ(ZynCommand(h_, buf.data(), 1), static_cast<uint32_t>(ZYN_ERR_COMMAND));
  EXPECT_EQ(buf[ZYN_COMMAND_BUFFER - 1], '\0');
  EXPECT_EQ(std::strlen(buf.data() + 1), static_cast<size_t>(ZYN_COMMAND_BUFFER - 2));
  for (size_t i = ZYN_COMMAND_BUFFER; i < buf.size(); ++i) EXPECT_EQ(buf[i], 'x');
}

TEST_F(ZynConnection, EveryCodeHasATextThatFitsTheBuffer) {
  const int codes[] = {ZYN_OK,          ZYN_ERR_HANDLE,    ZYN_ERR_NULL,       ZYN_ERR_ALREADY_OPEN,
                       ZYN_ERR_OPEN_BLOCK, ZYN_ERR_SETTINGS, ZYN_ERR_RUNNING,   ZYN_ERR_UNIT,
                       ZYN_ERR_ALIGN,   ZYN_ERR_LENGTH,    ZYN_ERR_REGISTER,   ZYN_ERR_TRIGGER_ID,
                       ZYN_ERR_PARAM,   ZYN_ERR_BREAK_FULL, ZYN_ERR_RTRM_RANGE, ZYN_STEP_STOPPED,
                       ZYN_ERR_MAP_INTERNAL, ZYN_ERR_GUARD, ZYN_ERR_UNMAPPED,  ZYN_ERR_COMMAND,
                       ZYN_TRACE_BEYOND, ZYN_TRACE_BUSY,   ZYN_ERR_NO_RESPONSE, ZYN_WARN_STATUS,
                       ZYN_ERR_HARDWARE, ZYN_TRACE_NO_DATA};
  std::vector<int> all(std::begin(codes), std::end(codes));
  for (int code : all) EXPECT_FALSE(code >= 160 && code <= 175) << code;
  for (int c = 0xA0; c <= 0xAF; ++c) all.push_back(c);
  for (int code : all) {
    for (int size : {100, 128}) {
      char text[128];
      std::memset(text, 0x7F, sizeof text);
      ASSERT_EQ(ZynGetErrorString(h_, code, text, size), 0u) << code;
      size_t len = strnlen(text, size);
      EXPECT_LT(len, static_cast<size_t>(size));
      EXPECT_GT(len, 3u) << code;
    }
  }
  // Tiny buffers still end in a NUL; an unknown code gets a text and a code.
  char small[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(ZynGetErrorString(0, ZYN_ERR_UNMAPPED, small, 4), 0u);
  EXPECT_EQ(small[3], '\0');
  EXPECT_EQ(ZynGetErrorString(0, ZYN_ERR_UNMAPPED, small, 1), 0u);
  EXPECT_EQ(small[0], '\0');
  char text[100];
  EXPECT_NE(ZynGetErrorString(0, 9999, text, sizeof text), 0u);
  EXPECT_NE(std::strstr(text, "9999"), nullptr);
  EXPECT_NE(ZynGetErrorString(0, 1, nullptr, 100), 0u);
  EXPECT_NE(ZynGetErrorString(0, 1, text, 0), 0u);
}

TEST_F(ZynConnection, InjectedFaults) {
  // 117 on the second ZynGetTimer: the emulator is then faulty for every call
  // until ZynInit.
  setenv("ZYN4W32_FAULT", "117:GetTimer:2", 1);
  Reopen();
  uint32_t count = 0, status = 0;
  EXPECT_EQ(ZynGetTimer(h_, &count), 0u);
  EXPECT_EQ(ZynGetTimer(h_, &count), static_cast<uint32_t>(ZYN_ERR_HARDWARE));
  EXPECT_EQ(ZynGetBreakStatus(h_, &status), static_cast<uint32_t>(ZYN_ERR_HARDWARE));
  EXPECT_EQ(ZynStep(h_), static_cast<uint32_t>(ZYN_ERR_HARDWARE));
  EXPECT_EQ(ZynInit(h_), 0u);
  EXPECT_EQ(ZynGetBreakStatus(h_, &status), 0u);
  EXPECT_EQ(ZynGetTimer(h_, &count), 0u);  // only the second call failed

  // 116 is a warning: every call of that function answers it, others work.
  setenv("ZYN4W32_FAULT", "116:zynstep", 1);
  Reopen();
  EXPECT_EQ(ZynStep(h_), static_cast<uint32_t>(ZYN_WARN_STATUS));
  EXPECT_EQ(ZynGetBreakStatus(h_, &status), 0u);
  EXPECT_EQ(ZynStep(h_), static_cast<uint32_t>(ZYN_WARN_STATUS));

  // 101 at ZynInit (the default call) makes the open's initialisation fail.
  setenv("ZYN4W32_FAULT", "101", 1);
  ASSERT_EQ(ZynClose(h_), 0u);
  ZynOpenBlock block{};
  block.version = 1;
  h_ = ZynOpen(&block);
  ASSERT_NE(h_, 0u);
  EXPECT_EQ(ZynInit(h_), static_cast<uint32_t>(ZYN_ERR_NO_RESPONSE));
  EXPECT_EQ(ZynRun(h_), static_cast<uint32_t>(ZYN_ERR_NO_RESPONSE));

  // A fault on ZynOpen itself comes back in the open block.
  ASSERT_EQ(ZynClose(h_), 0u);
  h_ = 0;
  setenv("ZYN4W32_FAULT", "117:Open", 1);
  uint16_t code = 0;
  EXPECT_EQ(OpenConnection(&code), 0u);
  EXPECT_EQ(code, ZYN_ERR_HARDWARE);
}

// A program that ends with the connection open (its simulation thread
// waiting for the next run) still ends.
TEST(ZynConnectionLeftOpen, TheProgramStillEnds) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ClearSettingsEnvironment();
    ZynOpenBlock block{};
    block.version = 1;
    const uint32_t h = ZynOpen(&block);
    if (h == 0 || ZynInit(h) != 0) _exit(3);
    ZynMemDesc d{2, 0, 0};
    uint32_t len = static_cast<uint32_t>(kNopsHalt.size() * 2);
    if (ZynWriteMemory(h, &d, &len, kNopsHalt.data()) != 0 || ZynSetReg(h, ZYN_REG_PC, 0) != 0 || ZynRun(h) != 0)
      _exit(4);
    for (int i = 0; i < 3000; ++i) {
      ZynRunInfo info{};
      if (ZynInfo(h, &info) != 0 || !(info.state & ZYN_INFO_RUNNING)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::exit(0);  // static objects are destroyed, the connection is open
  }
  int status = -1;
  bool ended = false;
  for (int i = 0; i < 400 && !ended; ++i) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended) << "the program hung at its end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace zyntest
