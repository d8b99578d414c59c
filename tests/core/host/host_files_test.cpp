// The core's file services: names found whatever their letter case,
// Japanese names in code page 932 reaching the host's UTF-8 files, 32-bit
// counts, and full disks reported instead of silently losing data.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/runtime/abort_point.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/file_name_case.h"
#include "core/host/host_files.h"
#include "core/runtime/parse.h"
#include "resources/string_table.h"
#include "tests/support/file_open_checks.h"

namespace {

class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kestram-files-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir = pattern;
    ASSERT_EQ(0, mkdir((dir + "/Sub").c_str(), 0755));
    Write(dir + "/KstDruvo.Cfg", "MAP 0 FFFF\n");
    Write(dir + "/Sub/init.mcr", "VER\n");
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, std::system(command.c_str()));
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir;
};

TEST_F(HostFiles, OpenFindsNamesWhateverTheirCase) {
  const char* names[] = {"/KSTDRUVO.CFG", "/kstdruvo.cfg", "/KstDruvo.Cfg", "/SUB/INIT.MCR", "/sub/Init.Mcr"};
  for (const char* name : names) {
    i32 h = OpenExistingFile((dir + name).c_str(), FileRead);
    ASSERT_GE(h, 0) << name;
    char buffer[16] = {};
    EXPECT_GT(ReadFileBytes(h, buffer, sizeof buffer - 1), 0) << name;
    EXPECT_EQ(0, CloseFile(h));
  }
  EXPECT_EQ(-1, OpenExistingFile((dir + "/missing.cfg").c_str(), FileRead));
  EXPECT_EQ(-1, OpenExistingFile((dir + "/sub").c_str(), FileRead));  // a directory
  EXPECT_EQ(-1, OpenExistingFile((dir + "/KSTDRUVO.CFG").c_str(), 3));
  EXPECT_EQ(-1, OpenExistingFile(nullptr, FileRead));
  EXPECT_EQ(-1, OpenExistingFile("", FileRead));
}

// While listings are kept, a directory is read once and its names serve
// the searches after it until its modification time changes; the names
// are dropped when keeping ends. The directory's time is set by hand: a
// change within one tick of the file system's clock would leave it as it
// was.
TEST_F(HostFiles, KeptDirectoryListingsFollowTheDirectorysTime) {
  const std::string sub = dir + "/Sub";
  auto setTime = [&](time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, sub.c_str(), times, 0));
  };
  auto resolve = [&](const char* name) {
    char out[4096];
    return ResolvePathNoCase((sub + "/" + name).c_str(), out, sizeof out) ? std::string(out).substr(dir.size())
                                                                         : std::string("-");
  };
  KeepDirectoryListings(true);
  setTime(1000000000);
  EXPECT_EQ("/Sub/init.mcr", resolve("INIT.MCR"));
  EXPECT_EQ("-", resolve("new.c"));
  // A file added and the time changed: the directory is read again.
  Write(sub + "/New.C", "x");
  setTime(1000000100);
  EXPECT_EQ("/Sub/New.C", resolve("new.c"));
  // Renamed with the time put back: the kept names still answer.
  ASSERT_EQ(0, rename((sub + "/New.C").c_str(), (sub + "/Other.C").c_str()));
  setTime(1000000100);
  EXPECT_EQ("/Sub/New.C", resolve("NEW.C"));
  // Keeping ends: the directory as it is.
  KeepDirectoryListings(false);
  EXPECT_EQ("-", resolve("NEW.C"));
  EXPECT_EQ("/Sub/Other.C", resolve("other.c"));
}

// Only a regular file is opened for reading, and the open never waits: a
// FIFO (whose open waits for a writer for good), a device and a directory
// are refused at once, and the reason tells them from a missing file.
TEST_F(HostFiles, OnlyRegularFilesAreOpenedForReading) {
  ASSERT_EQ(0, mkfifo((dir + "/pipe.c").c_str(), 0600));
  struct Case {
    const char* what;
    std::string name;
    FileOpenFailure why;
  };
  const Case cases[] = {
      {"a FIFO", dir + "/pipe.c", FileNotRegular},
      {"a FIFO named in another case", dir + "/PIPE.C", FileNotRegular},
      {"a device", "/dev/null", FileNotRegular},
      {"a directory", dir + "/sub", FileNotRegular},
      {"nothing", dir + "/none.c", FileMissing},
  };
  for (const Case& c : cases) {
    const int result = filecheck::RunInChild([&] {
      if (OpenExistingFile(c.name.c_str(), FileRead) != -1) return 100;
      char buffer[16];
      if (ReadWholeFileNoCase(c.name.c_str(), buffer, sizeof buffer) != -1) return 101;
      return static_cast<int>(LastFileOpenFailure);
    });
    EXPECT_EQ(static_cast<int>(c.why), result) << c.what;
  }
}

// A file that is there but that the host refuses to open is told apart
// from a missing one; other files open as before.
TEST_F(HostFiles, AFileTheHostRefusesIsUnreadableNotMissing) {
  filecheck::RefusedFile refused("KstDruvo.Cfg");
  EXPECT_EQ(-1, OpenExistingFile((dir + "/kstdruvo.cfg").c_str(), FileRead));
  EXPECT_EQ(FileUnreadable, LastFileOpenFailure);
  EXPECT_EQ(-1, OpenExistingFile((dir + "/none.cfg").c_str(), FileRead));
  EXPECT_EQ(FileMissing, LastFileOpenFailure);
  const i32 h = OpenExistingFile((dir + "/sub/init.mcr").c_str(), FileRead);
  EXPECT_GE(h, 0);
  EXPECT_EQ(0, CloseFile(h));
}

TEST_F(HostFiles, OpenModes) {
  i32 h = OpenExistingFile((dir + "/KSTDRUVO.CFG").c_str(), FileWrite);
  ASSERT_GE(h, 0);
  char c;
  EXPECT_EQ(-1, ReadFileBytes(h, &c, 1));  // write only
  EXPECT_EQ(1, WriteFileBytes(h, "m", 1));
  CloseFile(h);
  h = OpenExistingFile((dir + "/kstdruvo.cfg").c_str(), FileReadWrite);
  ASSERT_GE(h, 0);
  EXPECT_EQ(1, ReadFileBytes(h, &c, 1));
  EXPECT_EQ('m', c);
  CloseFile(h);
}

TEST_F(HostFiles, CreateRewritesAnExistingFileOfAnyCase) {
  i32 h = CreateNewFile((dir + "/KSTDRUVO.CFG").c_str());
  ASSERT_GE(h, 0);
  EXPECT_EQ(4, WriteFileBytes(h, "new\n", 4));
  CloseFile(h);
  EXPECT_EQ("new\n", Read(dir + "/KstDruvo.Cfg"));
  struct stat st;
  EXPECT_NE(0, stat((dir + "/KSTDRUVO.CFG").c_str(), &st));  // no second file
  // A new file in a directory named in another case goes into that directory.
  h = CreateNewFile((dir + "/SUB/Memo.KS").c_str());
  ASSERT_GE(h, 0);
  CloseFile(h);
  EXPECT_EQ(0, stat((dir + "/Sub/Memo.KS").c_str(), &st));
  EXPECT_EQ(-1, CreateNewFile((dir + "/nodir/x").c_str()));
  EXPECT_EQ(-1, CreateNewFile(""));
  EXPECT_EQ(0, RemoveFile((dir + "/sub/memo.ks").c_str()));
  EXPECT_NE(0, stat((dir + "/Sub/Memo.KS").c_str(), &st));
  EXPECT_EQ(-1, RemoveFile((dir + "/sub/memo.ks").c_str()));
}

TEST_F(HostFiles, CountsAndPositionsAreThirtyTwoBits) {
  std::vector<u8> data(200000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i * 7);
  i32 h = CreateNewFile((dir + "/big.bin").c_str());
  ASSERT_GE(h, 0);
  EXPECT_EQ(200000, WriteFileBytes(h, data.data(), static_cast<u32>(data.size())));
  EXPECT_EQ(200000, SeekFile(h, 0, SeekCurrent));
  EXPECT_EQ(100000, SeekFile(h, -100000, SeekEnd));
  EXPECT_EQ(0, SeekFile(h, 0, SeekBegin));
  EXPECT_EQ(-1, SeekFile(h, 0, 3));
  EXPECT_EQ(-1, SeekFile(h, -1, SeekBegin));
  std::vector<u8> back(250000);
  EXPECT_EQ(200000, ReadFileBytes(h, back.data(), static_cast<u32>(back.size())));  // fewer at the end
  back.resize(data.size());
  EXPECT_EQ(data, back);
  EXPECT_EQ(0, ReadFileBytes(h, back.data(), 10));
  CloseFile(h);
  EXPECT_EQ(-1, ReadFileBytes(-1, back.data(), 1));
  EXPECT_EQ(-1, WriteFileBytes(h, data.data(), 1));  // closed
}

TEST_F(HostFiles, AFullDiskIsReported) {
  i32 h = OpenExistingFile("/dev/full", FileWrite);
  if (h < 0) GTEST_SKIP() << "no /dev/full";
  char block[8192] = {};
  EXPECT_EQ(-1, WriteFileBytes(h, block, sizeof block));
  InitStringTable();
  PendingMessageId = 0;
  bool completed = RunAbortBracket([&] { WriteFileOrAbort(h, block, sizeof block); });
  EXPECT_FALSE(completed);
  EXPECT_EQ(41, PendingMessageId);  // message 40 "ディスクがいっぱいです"
  PendingMessageId = 0;
  ErrorWord = 0;
  CloseFile(h);
}

TEST_F(HostFiles, CurrentDirectory) {
  char saved[512];
  ASSERT_EQ(0, GetCurrentDir(saved, sizeof saved));
  EXPECT_EQ(0, SetCurrentDir((dir + "/SUB").c_str()));
  char now[512];
  ASSERT_EQ(0, GetCurrentDir(now, sizeof now));
  EXPECT_EQ(std::string(now).substr(std::string(now).size() - 4), "/Sub");
  char tiny[4];
  EXPECT_EQ(-1, GetCurrentDir(tiny, sizeof tiny));
  EXPECT_EQ(0, tiny[0]);
  EXPECT_EQ(-1, SetCurrentDir((dir + "/none").c_str()));
  EXPECT_EQ(0, SetCurrentDir(saved));
}

// The core holds names in code page 932; the files carry UTF-8 names.
TEST_F(HostFiles, JapaneseNamesInCodePage932ReachTheirUtf8Files) {
  const std::string japaneseDir = "\x93\xfa\x96\x7b dir";  // "日本 dir" in code page 932
  const std::string program = "\x83\x66\x83\x82.elf";        // "デモ.elf"
  ASSERT_EQ(0, mkdir((dir + "/日本 dir").c_str(), 0755));
  Write(dir + "/日本 dir/デモ.elf", "ELF");
  // opened by its code page 932 name, and by the UTF-8 name the command line gives
  for (const std::string& name : {dir + "/" + japaneseDir + "/" + program, dir + "/日本 dir/デモ.elf"}) {
    const i32 h = OpenExistingFile(name.c_str(), FileRead);
    ASSERT_GE(h, 0) << name;
    char bytes[4] = {};
    EXPECT_EQ(3, ReadFileBytes(h, bytes, 3));
    EXPECT_EQ("ELF", std::string(bytes));
    CloseFile(h);
  }
  EXPECT_TRUE(IsRegularFile((dir + "/" + japaneseDir + "/" + program).c_str()));
  // a new file gets its UTF-8 name
  const i32 log = CreateNewFile((dir + "/" + japaneseDir + "/\x83\x8d\x83\x4f.txt").c_str());  // "ログ.txt"
  ASSERT_GE(log, 0);
  CloseFile(log);
  struct stat st;
  EXPECT_EQ(0, stat((dir + "/日本 dir/ログ.txt").c_str(), &st));
  // the current directory goes there by its code page 932 name and reads back in it
  char saved[512];
  ASSERT_EQ(0, GetCurrentDir(saved, sizeof saved));
  ASSERT_EQ(0, SetCurrentDir((dir + "/" + japaneseDir).c_str()));
  char now[512];
  EXPECT_EQ(0, GetCurrentDir(now, sizeof now));
  EXPECT_EQ(0, SetCurrentDir(saved));
  EXPECT_EQ(dir + "/" + japaneseDir, std::string(now));
  // a name that is not code page 932 finds nothing
  EXPECT_EQ(-1, OpenExistingFile((dir + "/\x85\x40.elf").c_str(), FileRead));
}

}  // namespace
