// Key recording ("-LOG") and playback ("-KEY") through the headless driver:
// a recorded session played back gives the same screen; timing lines; the
// line buffer's cut; polls during playback; the end of the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "core/runtime/front_end_protocol.h"
#include "core/keys/input_history.h"
#include "core/keys/key_handlers.h"
#include "core/keys/key_playback.h"
#include "core/keys/key_reader.h"
#include "core/keys/line_editor.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "tests/support/command_output.h"
#include "tests/support/key_test_support.h"
#include "batch/headless_driver.h"

namespace {

enum : u16 { Shift = 0x01, Ctrl = 0x10 };
enum : u16 { Left = 0x3B, Up = 0x3A, F2 = 0x63 };

std::string EditedLine() { return std::string(LineEditorState.line, LineEditorState.length); }

// Every recorded 3-byte event as a "*CODE" line in hexadecimal.
std::string RecordToPlayback(const std::string& record) {
  std::string text;
  for (size_t i = 0; i + 3 <= record.size(); i += 3) {
    char line[64];
    std::snprintf(line, sizeof line, "*CODE 0%X 0%X 0%X\r\n", static_cast<u8>(record[i]),
                  static_cast<u8>(record[i + 1]), static_cast<u8>(record[i + 2]));
    text += line;
  }
  return text;
}

TEST(KeyRecording, APlayedBackRecordingGivesTheSameScreen) {
  TemporaryDirectory recordDir, playDir;
  std::string screen;
  {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("-LOG session.key", recordDir.path()));
    driver.TypeLine("Z 100");
    driver.TypeText("zx");
    driver.SendKey(0, Left);
    driver.TypeText("y\b");
    driver.SendKey(13);
    driver.SendKey(0, Up, Shift);  // recall
    driver.SendKey(13);
    driver.SendKey(17, 0, Ctrl);  // ^Q
    driver.SendKey(18, 0, Ctrl);  // ^R: top
    driver.TypeLine(Utf8ToCp932("表示"));
    screen = driver.CommandAreaText();
    driver.SendInternal(0xFFFF);  // not recorded: the exit closes the file
    ASSERT_TRUE(driver.Exited());
  }
  std::string record = ReadFileBytes(recordDir.File("session.key"));
  ASSERT_EQ(0u, record.size() % 3);
  EXPECT_EQ(std::string("\0\0Z", 3), record.substr(0, 3));
  EXPECT_EQ(std::string("\x01\x3a\x00", 3), record.substr(3 * 12, 3));  // Shift+up after "Z 100", CR, "zx", left, "y", BS, CR

  // One tick first, so that the keys come after the windows exist, as the
  // recorded ones did.
  WriteFileBytes(playDir.File("session.txt"), "*TM_MAX 1\r\n" + RecordToPlayback(record));
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-KEY SESSION.TXT", playDir.path()));  // found whatever its case
  driver.Heartbeat();
  EXPECT_EQ(screen, driver.CommandAreaText());
  EXPECT_EQ(0, KeyPlaybackFile);  // the file ended: live input again
  driver.TypeLine("zlive");
  EXPECT_STREQ("zlive", LastKeyboardLine);
}

TEST(KeyRecording, TheRecordIsReopenedAfterAHundredIdleWaits) {
  TemporaryDirectory dir;
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-LOG rec.key", dir.path()));
  driver.TypeText("z");
  driver.Heartbeat(100);
  EXPECT_EQ(std::string("\0\0z", 3), ReadFileBytes(dir.File("rec.key")));
  driver.TypeText("j");
  EXPECT_EQ(std::string("\0\0z\0\0j", 6), ReadFileBytes(dir.File("rec.key")));
  // A record file that cannot be opened again stops the recording silently.
  std::remove(dir.File("rec.key").c_str());
  driver.Heartbeat(100);
  EXPECT_EQ(0, KeyRecordFile);
  driver.TypeLine("k");
  EXPECT_STREQ("zjk", LastKeyboardLine);
  EXPECT_FALSE(FileExists(dir.File("rec.key")));
}

TEST(KeyPlayback, LinesAreTypedAsFastAsTheReaderAsksWithoutTiming) {
  TemporaryDirectory dir;
  // Lines end at CR LF, LF (a Linux text file) or CR.
  WriteFileBytes(dir.File("keys.txt"), "*TM_MAX 0\n*TM_KEY 0\r\nZ 100\r\nZ 200\nZ 300\rZ 400\n\r\n*CODE 0 62 0\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-KEY keys.txt", dir.path()));
  ASSERT_EQ(4u, HistoryLineCount());
  const char* expected[] = {"Z 100", "Z 200", "Z 300", "Z 400"};
  for (u32 i = 0; i < 4; ++i) {
    char line[256];
    HistoryLine(i, line, sizeof line);
    EXPECT_STREQ(expected[i], line) << i;
  }
  EXPECT_EQ(38, LastKeyHandlerSlot);  // "*CODE 0 62 0" played F1
}

TEST(KeyPlayback, TimedPlaybackAdvancesWithTheHeartbeat) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("keys.txt"), "*TM_MAX 3\r\n*TM_KEY 2\r\nzb\r\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-KEY keys.txt", dir.path()));
  const char* expected[] = {"", "", "", "z", "z", "zb", "zb"};
  for (int tick = 0; tick < 7; ++tick) {
    EXPECT_EQ(expected[tick], EditedLine()) << tick;
    driver.Heartbeat();
  }
  EXPECT_STREQ("zb", LastKeyboardLine);  // CR after TM_KEY more ticks
  EXPECT_EQ(WaitForKey, driver.WaitState());
}

TEST(KeyPlayback, LongLinesAreCutToTheLineBuffer) {
  TemporaryDirectory dir;
  std::string pairAtTheCut = std::string(128, 'j') + "\x93\xfa" + "tail";
  WriteFileBytes(dir.File("keys.txt"), std::string(200, 'z') + "\r\n" + pairAtTheCut + "\r\nzok\r\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-KEY keys.txt", dir.path()));
  ASSERT_EQ(3u, HistoryLineCount());
  char line[256];
  HistoryLine(0, line, sizeof line);
  EXPECT_EQ(std::string(129, 'z'), line);
  HistoryLine(1, line, sizeof line);
  EXPECT_EQ(std::string(128, 'j'), line);  // never half a double-byte character
  HistoryLine(2, line, sizeof line);
  EXPECT_STREQ("zok", line);
}

// A line longer than the line editor takes is refused with message 129 and
// ends the playback, never run in pieces; an endless line (/dev/zero) too.
TEST(KeyPlayback, LinesLongerThanTheEditorEndThePlayback) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("keys.txt"), "zfirst\r\n" + std::string(256, 'z') + "\r\nzafter\r\n");
  for (const std::string& file : std::vector<std::string>{"keys.txt", "/dev/zero"}) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("-KEY " + file, dir.path())) << file;
    driver.Heartbeat(3);
    EXPECT_EQ(0, KeyPlaybackFile) << file;
    EXPECT_NE(std::string::npos, driver.CommandAreaText().find("行が長すぎます")) << file;
    char newest[256] = "";
    if (HistoryLineCount()) NewestHistoryLine(newest, sizeof newest);
    EXPECT_STREQ(file == "keys.txt" ? "zfirst" : "", newest) << file;
    driver.TypeLine("zlive");
    EXPECT_STREQ("zlive", LastKeyboardLine) << file;
  }
  // 255 bytes still play (cut to the line buffer).
  WriteFileBytes(dir.File("keys.txt"), std::string(255, 'z') + "\r\nzafter\r\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-KEY keys.txt", dir.path()));
  driver.Heartbeat(3);
  char newest[256] = "";
  NewestHistoryLine(newest, sizeof newest);
  EXPECT_STREQ("zafter", newest);
}

TEST(KeyPlayback, AWaitForAKeyEndsAfterFifteenPollsWithEnter) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("keys.txt"), "*TM_MAX 1000\r\nlater\r\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-KEY keys.txt", dir.path()));
  std::vector<int> polls;
  driver.RunInCore([&] {
    u8 c = 0;
    while (c != '\r') {
      c = PollKey();
      polls.push_back(c);
    }
  });
  for (int i = 0; i < 20 && (polls.empty() || polls.back() != '\r'); ++i) driver.Heartbeat();
  ASSERT_EQ(15u, polls.size());
  EXPECT_EQ('\r', polls.back());
  EXPECT_EQ("", EditedLine());  // nothing of the file was typed
}

TEST(KeyPlayback, TheExitCommandEndsAWaitingPlayback) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("keys.txt"), "*TM_MAX 1000\r\nlater\r\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-KEY keys.txt", dir.path()));
  driver.SendInternal(0xFFFF);
  EXPECT_TRUE(driver.Exited());
  EXPECT_TRUE(FileExists(dir.File("KSTDRUVO.DAT")));
}

TEST(KeyPlayback, GarbageFilesPlayWithoutHarm) {
  u32 seed = 777;
  for (int round = 0; round < 20; ++round) {
    // Every line starts with '*': garbage for the playback parser, never a
    // command that would act on the target.
    std::string bytes = "*";
    for (int i = 0; i < 600; ++i) {
      seed = seed * 1103515245 + 12345;
      u8 b = static_cast<u8>(seed >> 16);
      if (b % 11 == 0 || b == '\r') {
        bytes += "\r*";
        continue;
      }
      bytes += static_cast<char>(b);
    }
    if (round % 2) bytes = "*TM_MAX 0\r\n*CODE " + bytes;
    TemporaryDirectory dir;
    WriteFileBytes(dir.File("keys.txt"), bytes);
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("-KEY keys.txt", dir.path()));
    driver.Heartbeat(5);
    driver.SendInternal(0xFFFF);
    EXPECT_TRUE(driver.Exited()) << round;
  }
}

TEST(KeyPlayback, MissingFilesLeaveLiveInput) {
  TemporaryDirectory dir;
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-KEY none.txt", dir.path()));
  EXPECT_EQ(0, KeyPlaybackFile);
  driver.TypeLine("ztyped");
  EXPECT_STREQ("ztyped", LastKeyboardLine);
}

TEST(KeyPlayback, BadCodeLinesAndUnknownStarLinesAreHarmless) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("keys.txt"), "*CODE\r\n*CODE 1 (2\r\n*TM_MAX\r\n*TM_KEY x\r\nzok\r\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-KEY keys.txt", dir.path()));
  char newest[256];
  NewestHistoryLine(newest, sizeof newest);
  EXPECT_STREQ("zok", newest);
  EXPECT_EQ(WaitForKey, driver.WaitState());
}

// A sound playback file, damaged in one of several ways: truncated, bytes
// flipped, binary garbage put in, a very long line put in, a number made
// huge, or the final line end taken away.
std::string MutatedPlaybackFile(u32* seed, int round) {
  auto next = [seed] {
    *seed = *seed * 1103515245 + 12345;
    return (*seed >> 16) & 0x7FFF;
  };
  std::string bytes =
      "*TM_MAX 0\r\n*TM_KEY 0\r\n*CODE 0 62 0\r\nzab\r\n*tm_max 2\r\n*TM_KEY 1\r\n*CODE 10 3A 0\r\n"
      "\x93\xfa\x96\x7b\r\n*CODE (1+2) 3 [4]\r\nzlast\r\n";
  switch (round % 6) {
    case 0:
      bytes.resize(next() % bytes.size());
      break;
    case 1:
      for (int i = 0; i < 4; ++i) bytes[next() % bytes.size()] = static_cast<char>(next());
      break;
    case 2: {
      std::string garbage;
      for (u32 i = 0, n = next() % 300; i < n; ++i) garbage += static_cast<char>(next());
      bytes.insert(next() % bytes.size(), garbage);
      break;
    }
    case 3: {
      std::string line(200 + next() % 2000, 'x');
      for (char& c : line)
        if (next() % 4 == 0) c = static_cast<char>(0x80 | next());
      bytes.insert(next() % bytes.size(), "\r\n*CODE " + line + "\r\n*TM_MAX " + line);
      break;
    }
    case 4: {
      const char* numbers[] = {"99999999999999999999", "65536", "-1", "0x", "", "4294967296"};
      size_t at = bytes.find(next() % 2 ? "MAX 0" : "KEY 1");
      bytes.replace(at + 4, 1, numbers[next() % 6]);
      break;
    }
    default:
      bytes += "*CODE 1 2";  // the last line has no line end
      break;
  }
  return bytes;
}

// The reader is driven directly (the key events it yields are collected,
// not acted on), so that any damage can be fed without a random key
// reaching the target. Waits ("*TM_MAX 65535") are cut short by the test.
TEST(KeyPlayback, DamagedFilesAreReadWithinBoundsAndLiveInputGoesOn) {
  TemporaryDirectory dir;
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  u32 seed = 2024;
  for (int round = 0; round < 72; ++round) {
    WriteFileBytes(dir.File("keys.txt"), MutatedPlaybackFile(&seed, round));
    bool done = false, stop = false;
    driver.RunInCore([&] {
      if (OpenKeyPlaybackFile("keys.txt")) {
        for (int calls = 0; calls < 5000 && KeyPlaybackOpen() && !stop; ++calls) KeyPlayback();
        CloseKeyPlaybackFile();
      }
      done = true;
    });
    for (int tick = 0; tick < 30 && !done; ++tick) driver.Heartbeat();
    stop = true;
    for (int tick = 0; tick < 3 && !done; ++tick) driver.Heartbeat();
    ASSERT_TRUE(done) << round;
    ASSERT_EQ(0, KeyPlaybackFile) << round;
  }
  driver.TypeLine("zlive");
  EXPECT_STREQ("zlive", LastKeyboardLine);
  EXPECT_EQ("ok", RunCommand(driver, "PF 'ok'"));
}

// Edge files played through the key reader: what reaches the line editor.
TEST(KeyPlayback, EdgeFilesTypeWhatTheySay) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* typed;  // the newest history line afterwards
  } cases[] = {
      {"no final line end", "zend", "zend"},
      {"a lone lead byte at the file's end", "zlead\x93", "zlead"},
      {"a NUL ends the typed part", std::string("zn\0ul\r\n", 7), "zn"},
      {"only line feeds", "\n\n\n", ""},
      {"LF alone ends a line", "za\nzb\n", "zb"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    WriteFileBytes(dir.File("keys.txt"), c.bytes);
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("-KEY keys.txt", dir.path()));
    driver.Heartbeat(3);
    EXPECT_EQ(0, KeyPlaybackFile) << c.name;
    char newest[256] = "";
    if (HistoryLineCount()) NewestHistoryLine(newest, sizeof newest);
    EXPECT_STREQ(c.typed, newest) << c.name;
    EXPECT_EQ("ok", RunCommand(driver, "PF 'ok'")) << c.name;
  }
  // A directory opens but gives no bytes.
  TemporaryDirectory dir;
  ASSERT_EQ(0, mkdir(dir.File("sub").c_str(), 0755));
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-KEY sub", dir.path()));
  driver.Heartbeat();
  EXPECT_EQ(0, KeyPlaybackFile);
  EXPECT_EQ("ok", RunCommand(driver, "PF 'ok'"));
}

}  // namespace
