// "KSTDRUVO.DAT": written at exit byte for byte as laid out, read at the
// next start (history, user strings, defines), damaged files survived and
// kept, and the exit command never dropped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "debuginfo/evaluator/define_slots.h"
#include "core/keys/input_history.h"
#include "core/keys/key_reader.h"
#include "core/keys/line_editor.h"
#include "core/keys/core_exit.h"
#include "core/keys/state_file.h"
#include "core/console/user_break.h"
#include "core/keys/user_strings.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/key_test_support.h"
#include "batch/headless_driver.h"
#include "tests/support/file_open_checks.h"

namespace {

std::string U16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A file as the layout gives it: the three words, the ring, the texts.
std::string StateFile(unsigned write, unsigned oldest, unsigned flag, const std::string& ringStart,
                      const std::vector<std::string>& texts) {
  std::string ring = ringStart;
  ring.resize(1400, '\0');
  std::string file = U16(write) + U16(oldest) + U16(flag) + ring;
  for (const std::string& t : texts) file += t + std::string(1, '\0');
  return file;
}

std::vector<std::string> TenUserStrings() { return std::vector<std::string>(10); }

void Exit(HeadlessDriver& driver) {
  driver.SendInternal(0xFFFF);
  ASSERT_TRUE(driver.Exited());
}

TEST(StateFile, WrittenAtExitByteForByte) {
  TemporaryDirectory dir;
  {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path()));
    driver.TypeLine("Z 100");
    driver.TypeLine("J 200");
    driver.RunInCore([] {
      SetUserString(0, "find me");
      SetUserString(9, "last");
      SetDefineSlot(0, "A 1");
      SetDefineSlot(5, "B 2");  // behind empty slots: kept too
    });
    Exit(driver);
  }
  std::vector<std::string> texts = TenUserStrings();
  texts[0] = "find me";
  texts[9] = "last";
  std::vector<std::string> defines(32);
  defines[0] = "A 1";
  defines[5] = "B 2";
  texts.insert(texts.end(), defines.begin(), defines.end());
  std::string expected = StateFile(12, 0, 1, std::string("Z 100\0J 200\0", 12), texts);
  EXPECT_EQ(expected, ReadFileBytes(dir.File("KSTDRUVO.DAT")));
  EXPECT_FALSE(FileExists(dir.File("KSTDRUVO.DAT.tmp")));
  EXPECT_TRUE(FileExists(dir.File("Memo.KS")));  // created at start-up

  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  EXPECT_EQ(2u, HistoryLineCount());
  driver.SendKey(0, 0x3A, 0x01);  // Shift+up: the newest line
  EXPECT_EQ("J 200", std::string(LineEditorState.line, LineEditorState.length));
  EXPECT_STREQ("find me", UserStrings[0]);
  EXPECT_STREQ("last", UserStrings[9]);
  EXPECT_STREQ("", UserStrings[1]);
  EXPECT_STREQ("A 1", DefineSlots[0]);
  EXPECT_STREQ("", DefineSlots[1]);
  EXPECT_STREQ("B 2", DefineSlots[5]);
}

// A state file that cannot be read (its permissions) may still hold the
// user's texts: start-up says that it was not read, and at exit it is kept
// as "KSTDRUVO.BAD" before the new file takes its name, never written over.
TEST(StateFile, AFileThatCannotBeReadIsSaidAndKept) {
  TemporaryDirectory dir;
  std::vector<std::string> texts = TenUserStrings();
  texts[0] = "precious";
  const std::string old = StateFile(4, 0, 1, std::string("abc\0", 4), texts);
  WriteFileBytes(dir.File("KSTDRUVO.DAT"), old);
  {
    filecheck::RefusedFile refused("KSTDRUVO.DAT");
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path()));
    EXPECT_NE(std::string::npos,
              driver.CommandAreaText().find("KSTDRUVO.DAT が読めないため読みませんでした。終了時に KSTDRUVO.BAD として残します"))
        << driver.CommandAreaText();
    EXPECT_STREQ("", UserStrings[0]);
    driver.TypeLine("znew session");
    Exit(driver);
  }
  EXPECT_EQ(old, ReadFileBytes(dir.File("KSTDRUVO.BAD")));
  EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("KSTDRUVO.DAT")).find("znew session"));
}

// A directory in the state file's place is neither read nor moved aside:
// start-up says what happens to it, and at exit no file can take its name.
TEST(StateFile, ADirectoryInItsPlaceIsSaidAsItIs) {
  TemporaryDirectory dir;
  ASSERT_EQ(0, mkdir(dir.File("KSTDRUVO.DAT").c_str(), 0755));
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  const std::string said = driver.CommandAreaText();
  EXPECT_NE(std::string::npos,
            said.find("KSTDRUVO.DAT がディレクトリのため読みませんでした。そのまま残すため、終了時に保存できません"))
      << said;
  EXPECT_EQ(std::string::npos, said.find("KSTDRUVO.BAD")) << said;
  driver.TypeLine("znew session");
  driver.Shutdown();
  ASSERT_FALSE(driver.messageBoxes.empty());
  EXPECT_EQ("KESTRAM ERROR: KSTDRUVO.DAT: ファイルがクリエートできません", driver.messageBoxes.back());
  EXPECT_TRUE(StateFileLostAtExit());
  struct stat st;
  ASSERT_EQ(0, stat(dir.File("KSTDRUVO.DAT").c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ("KSTDRUVO.DAT Memo.KS", DirectoryNames(dir.path()));
  rmdir(dir.File("KSTDRUVO.DAT").c_str());
}

// A session that changes nothing of the state leaves the file alone (the
// same file, not a copy put in its place); one that changes anything
// writes it anew.
TEST(StateFile, AnUnchangedStateIsNotWrittenAgain) {
  TemporaryDirectory dir;
  auto inode = [&] {
    struct stat st{};
    return stat(dir.File("KSTDRUVO.DAT").c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  struct Session {
    const char* typed;  // null: nothing
    bool rewritten;
  } sessions[] = {{"Z 100", true}, {nullptr, false}, {nullptr, false}, {"J 200", true}, {nullptr, false}};
  ino_t last = 0;
  std::string lastBytes;
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.typed ? session.typed : "nothing typed");
    {
      HeadlessDriver driver;
      ASSERT_TRUE(driver.Start("", dir.path()));
      if (session.typed) driver.TypeLine(session.typed);
      Exit(driver);
    }
    const std::string bytes = ReadFileBytes(dir.File("KSTDRUVO.DAT"));
    EXPECT_EQ(session.rewritten, inode() != last);
    EXPECT_EQ(session.rewritten, bytes != lastBytes);
    if (session.typed) {
      EXPECT_NE(std::string::npos, bytes.find(session.typed));
    }
    EXPECT_FALSE(FileExists(dir.File("KSTDRUVO.DAT.tmp")));
    last = inode();
    lastBytes = bytes;
  }
}

// A cleared history (Shift+F8) leaves no line in the file, nor does the
// history of an earlier session run in the same process.
TEST(StateFile, AClearedHistoryLeavesNoLineInTheFile) {
  for (bool clear : {false, true}) {
    TemporaryDirectory dir;
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path()));
    driver.TypeLine("Z secret");
    if (clear) driver.SendKey(0, 0x69, 0x01);  // Shift+F8
    Exit(driver);
    const std::string file = ReadFileBytes(dir.File("KSTDRUVO.DAT"));
    ASSERT_GE(file.size(), 1406u);
    EXPECT_EQ(clear, file.find("secret") == std::string::npos) << clear;
    if (clear) {
      EXPECT_EQ(std::string(1400, '\0'), file.substr(6, 1400));
    }
  }
}

TEST(StateFile, AWrappedRingRoundTrips) {
  TemporaryDirectory dir;
  std::vector<std::string> lines;
  {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path()));
    for (int i = 0; i < 300; ++i) driver.TypeLine("zl " + std::to_string(i));
    for (u32 i = 0; i < HistoryLineCount(); ++i) {
      char line[256];
      HistoryLine(i, line, sizeof line);
      lines.push_back(line);
    }
    Exit(driver);
  }
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  ASSERT_EQ(lines.size(), HistoryLineCount());
  for (u32 i = 0; i < lines.size(); ++i) {
    char line[256];
    HistoryLine(i, line, sizeof line);
    EXPECT_EQ(lines[i], line);
  }
  driver.TypeLine("znext");  // the ring goes on where it stood
  EXPECT_TRUE(CheckInputHistoryRing(InputHistoryRing));
}

TEST(StateFile, FoundWhateverItsLetterCase) {
  TemporaryDirectory dir;
  std::vector<std::string> texts = TenUserStrings();
  texts[3] = "x";
  WriteFileBytes(dir.File("kstdruvo.dat"), StateFile(4, 0, 1, std::string("abc\0", 4), texts));
  {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path()));
    EXPECT_EQ(1u, HistoryLineCount());
    EXPECT_STREQ("x", UserStrings[3]);
    driver.TypeLine("zdef");
    Exit(driver);
  }
  EXPECT_FALSE(FileExists(dir.File("KSTDRUVO.DAT")));  // rewritten under its own name
  EXPECT_EQ(std::string("abc\0zdef\0", 9), ReadFileBytes(dir.File("kstdruvo.dat")).substr(6, 9));
}

TEST(StateFile, DamagedFilesAreIgnoredAndKept) {
  std::string ok = StateFile(4, 0, 1, std::string("abc\0", 4), TenUserStrings());
  std::string notTerminated = ok;
  notTerminated[6 + 3] = 'x';  // the byte before the write position is no NUL
  std::string longLine = StateFile(301, 0, 1, std::string(300, 'a') + std::string(1, '\0'), TenUserStrings());
  std::string wrapped = StateFile(2, 1398, 1, "", TenUserStrings());  // lines "ab" over the wrap, no NUL
  wrapped[6 + 1398] = 'a';
  wrapped[6 + 1399] = 'b';
  wrapped[6 + 0] = 'c';
  wrapped[6 + 1] = 'd';
  std::vector<std::string> nine(9);
  std::string bigDefine = ok + std::string(5000, 'd');  // runs past the bytes read
  std::vector<std::string> leadUser = TenUserStrings();
  leadUser[4] = "ab\x82";  // a Shift-JIS lead byte without its trail byte
  std::vector<std::string> leadDefine = TenUserStrings();
  leadDefine.push_back("X \x88\x9f\x88");
  std::vector<std::string> all = TenUserStrings();
  all.resize(42);
  std::string behindTexts = StateFile(4, 0, 1, std::string("abc\0", 4), all) + "left over";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"1399 bytes", ok.substr(0, 1399)},
      {"header and ring only", ok.substr(0, 1406)},
      {"in the user strings", ok.substr(0, 1410)},
      {"nine user strings", StateFile(4, 0, 1, std::string("abc\0", 4), nine)},
      {"write position 1400", StateFile(1400, 0, 1, "", TenUserStrings())},
      {"oldest position 5000", StateFile(4, 5000, 1, std::string("abc\0", 4), TenUserStrings())},
      {"flag 2", StateFile(4, 0, 2, std::string("abc\0", 4), TenUserStrings())},
      {"newest line not terminated", notTerminated},
      {"line of 300 bytes", longLine},
      {"wrapped line without its NUL", wrapped},
      {"define past the bytes read", bigDefine},
      {"flag set over an all-zero ring", StateFile(0, 0, 1, "", TenUserStrings())},
      {"user string ending in a lead byte", StateFile(4, 0, 1, std::string("abc\0", 4), leadUser)},
      {"define ending in a lead byte", StateFile(4, 0, 1, std::string("abc\0", 4), leadDefine)},
      {"bytes behind the last define", behindTexts},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    WriteFileBytes(dir.File("KSTDRUVO.DAT"), c.bytes);
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path())) << c.name;
    EXPECT_EQ(0u, HistoryLineCount()) << c.name;
    EXPECT_STREQ("", UserStrings[0]) << c.name;
    EXPECT_EQ(c.bytes, ReadFileBytes(dir.File("KSTDRUVO.DAT"))) << c.name;  // kept as it was
    bool damaged = !c.bytes.empty();  // an empty file holds nothing to keep
    EXPECT_EQ(damaged, driver.CommandAreaText().find("KSTDRUVO.DAT が壊れている") != std::string::npos)
        << c.name << "\n" << driver.CommandAreaText();
    driver.TypeLine("zstill works");
    EXPECT_EQ(1u, HistoryLineCount()) << c.name;
    Exit(driver);
    // the new file takes the name, the damaged one is kept beside it
    EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("KSTDRUVO.DAT")).find("zstill works")) << c.name;
    EXPECT_EQ(damaged, FileExists(dir.File("KSTDRUVO.BAD"))) << c.name;
    if (damaged) {
      EXPECT_EQ(c.bytes, ReadFileBytes(dir.File("KSTDRUVO.BAD"))) << c.name;
    }
  }
}

// A damaged file is never overwritten: earlier kept files keep their names,
// and when every name is taken the damaged file stays and nothing is written.
TEST(StateFile, KeptDamagedFilesAreNeverOverwritten) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("kstdruvo.bad"), "older");
  WriteFileBytes(dir.File("KSTDRUVO.DAT"), "damaged 1");
  {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path()));
    EXPECT_NE(std::string::npos, driver.CommandAreaText().find("KSTDRUVO.B01")) << driver.CommandAreaText();
    Exit(driver);
  }
  EXPECT_EQ("older", ReadFileBytes(dir.File("kstdruvo.bad")));
  EXPECT_EQ("damaged 1", ReadFileBytes(dir.File("KSTDRUVO.B01")));
  for (int n = 2; n < 100; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "KSTDRUVO.B%02d", n);
    WriteFileBytes(dir.File(name), "taken");
  }
  WriteFileBytes(dir.File("KSTDRUVO.DAT"), "damaged 2");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  driver.TypeLine("znew");
  Exit(driver);
  EXPECT_EQ("damaged 2", ReadFileBytes(dir.File("KSTDRUVO.DAT")));
  EXPECT_FALSE(FileExists(dir.File("KSTDRUVO.DAT.tmp")));
}

TEST(StateFile, AnEmptyRingMayHaveAnyPositions) {
  TemporaryDirectory dir;
  std::vector<std::string> texts = TenUserStrings();
  texts[0] = "kept";
  WriteFileBytes(dir.File("KSTDRUVO.DAT"), StateFile(7, 9, 0, "", texts));
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  EXPECT_EQ(0u, HistoryLineCount());
  EXPECT_STREQ("kept", UserStrings[0]);
  driver.TypeLine("za");
  EXPECT_TRUE(CheckInputHistoryRing(InputHistoryRing));
}

// Whatever the user strings and DEF accept survives a restart: every slot
// at its longest, and 32 defines of 203 bytes typed with DEF.
TEST(StateFile, EveryAcceptedTextSurvivesARestart) {
  struct Case {
    const char* name;
    u32 userLength, defineLength;
    bool typed;  // with DEF (a slot's longest define does not fit a typed line)
  };
  const Case cases[] = {{"every slot full", 1023, 255, false}, {"32 defines of 203 bytes", 0, 203, true}};
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    std::vector<std::string> defines;
    for (int i = 0; i < 32; ++i) {
      std::string name = "D" + std::to_string(i) + " ";
      defines.push_back(name + std::string(c.defineLength - name.size(), static_cast<char>('a' + i % 26)));
    }
    {
      HeadlessDriver driver;
      ASSERT_TRUE(driver.Start("", dir.path()));
      driver.TypeLine("zkeep");
      driver.RunInCore([&] {
        std::string big(c.userLength, 'u');
        for (int i = 0; i < 10; ++i) SetUserString(i, big.c_str());
      });
      if (c.typed) {
        for (const std::string& d : defines) driver.TypeLine("DEF " + d);
      } else {
        driver.RunInCore([&] {
          for (int i = 0; i < 32; ++i) SetDefineSlot(i, defines[i].c_str());
        });
      }
      Exit(driver);
    }
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path()));
    EXPECT_EQ(std::string::npos, driver.CommandAreaText().find("KSTDRUVO.DAT")) << c.name;
    EXPECT_NE(0u, HistoryLineCount()) << c.name;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(c.userLength, std::string(UserStrings[i]).size()) << c.name << " " << i;
    for (int i = 0; i < 32; ++i) EXPECT_EQ(defines[i], DefineSlots[i]) << c.name << " " << i;
  }
}

TEST(StateFile, TextsLongerThanTheirSlotsMakeTheFileDamaged) {
  struct Case {
    const char* name;
    int text;
    size_t length;
    bool taken;
  };
  const Case cases[] = {
      {"user string of 1023 bytes", 1, 1023, true},
      {"user string of 1024 bytes", 1, 1024, false},
      {"define of 255 bytes", 10, 255, true},
      {"define of 256 bytes", 10, 256, false},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    std::vector<std::string> texts = TenUserStrings();
    texts[0] = "first";
    texts.resize(11);
    texts[c.text] = std::string(c.length, 'v');
    std::string bytes = StateFile(0, 0, 0, "", texts);
    WriteFileBytes(dir.File("KSTDRUVO.DAT"), bytes);
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path())) << c.name;
    EXPECT_STREQ(c.taken ? "first" : "", UserStrings[0]) << c.name;
    const char* slot = c.text < 10 ? UserStrings[c.text] : DefineSlots[c.text - 10];
    EXPECT_EQ(c.taken ? c.length : 0u, std::string(slot).size()) << c.name;
    Exit(driver);
    if (!c.taken) {
      EXPECT_EQ(bytes, ReadFileBytes(dir.File("KSTDRUVO.BAD"))) << c.name;
    }
    EXPECT_EQ(!c.taken, FileExists(dir.File("KSTDRUVO.BAD"))) << c.name;
  }
}

// Every truncation and many corruptions of a sound file: the loader never
// reads out of bounds, and whatever it takes is a sound ring.
TEST(StateFile, TruncatedAndCorruptedFilesNeverBreakTheLoader) {
  TemporaryDirectory dir;
  {
    HeadlessDriver driver;  // a sound file with a wrapped ring
    ASSERT_TRUE(driver.Start("", dir.path()));
    for (int i = 0; i < 250; ++i) driver.TypeLine("zc " + std::to_string(i));
    driver.RunInCore([] {
      SetUserString(0, "user");
      SetDefineSlot(0, "A 1");
    });
    Exit(driver);
  }
  std::string sound = ReadFileBytes(dir.File("KSTDRUVO.DAT"));
  ASSERT_GT(sound.size(), 1406u);
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  auto load = [&](const std::string& bytes) {
    WriteFileBytes("KSTDRUVO.DAT", bytes);
    ResetInputHistory();
    ClearUserStrings();
    ClearDefineSlots();
    LoadStateFile();
    EXPECT_TRUE(CheckInputHistoryRing(InputHistoryRing));
    for (u32 i = 0; i < HistoryLineCount(); ++i) {
      char line[256];
      EXPECT_TRUE(HistoryLine(i, line, sizeof line));
    }
  };
  load(sound);
  EXPECT_GT(HistoryLineCount(), 100u);
  EXPECT_STREQ("user", UserStrings[0]);
  for (size_t n = 0; n <= sound.size(); n += (n < 1380 ? 37 : 1)) load(sound.substr(0, n));
  u32 seed = 12345;
  for (int i = 0; i < 400; ++i) {
    std::string bytes = sound;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245 + 12345;
      size_t at = (seed >> 8) % bytes.size();
      seed = seed * 1103515245 + 12345;
      bytes[at] = static_cast<char>(seed >> 16);
    }
    load(bytes);
  }
  EXPECT_EQ(0, chdir(cwd));
}

// A state file that cannot be written at exit is told in a box, the old
// file stays as it was and nothing is left beside it.
TEST(StateFile, AFileThatCannotBeWrittenIsTold) {
  struct Case {
    const char* name;
    bool directory;  // "KSTDRUVO.DAT" is a directory: no file can take its name
    rlim_t limit;    // a full disk
    const char* box;
  };
  const Case cases[] = {
      {"cannot be created", true, RLIM_INFINITY, "KESTRAM ERROR: KSTDRUVO.DAT: ファイルがクリエートできません"},
      {"full disk", false, 100, "KESTRAM ERROR: KSTDRUVO.DAT: ディスクがいっぱいです"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    const std::string old = StateFile(4, 0, 1, std::string("abc\0", 4), TenUserStrings());
    if (c.directory)
      ASSERT_EQ(0, mkdir(dir.File("KSTDRUVO.DAT").c_str(), 0755)) << c.name;
    else
      WriteFileBytes(dir.File("KSTDRUVO.DAT"), old);
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path())) << c.name;
    const std::string before = DirectoryNames(dir.path());
    driver.TypeLine("znew");
    {
      FileSizeLimit full(c.limit);
      driver.Shutdown();
    }
    EXPECT_TRUE(driver.Exited()) << c.name;
    EXPECT_TRUE(StateFileLostAtExit()) << c.name;
    ASSERT_FALSE(driver.messageBoxes.empty()) << c.name;
    EXPECT_EQ(c.box, driver.messageBoxes.back()) << c.name;
    if (!c.directory) {
      EXPECT_EQ(old, ReadFileBytes(dir.File("KSTDRUVO.DAT"))) << c.name;
    }
    EXPECT_EQ(before, DirectoryNames(dir.path())) << c.name;
    rmdir(dir.File("KSTDRUVO.DAT").c_str());
  }
  // written: nothing is said
  TemporaryDirectory dir;
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  driver.TypeLine("znew");
  driver.Shutdown();
  EXPECT_FALSE(StateFileLostAtExit());
  EXPECT_TRUE(driver.messageBoxes.empty());
  EXPECT_EQ("KSTDRUVO.DAT Memo.KS", DirectoryNames(dir.path()));
}

// Another session in the same directory writes its state file through a
// temporary file of its own: this session's exit never writes into it nor
// takes it away (earlier versions used one fixed temporary name for all).
TEST(StateFile, AnotherSessionsTemporaryFileIsNeverTouched) {
  TemporaryDirectory dir;
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  const std::string others[] = {"KSTDRUVO.DAT.tmp", "KSTDRUVO.DAT." + std::to_string(getppid()) + "-0.kestram-tmp"};
  for (const std::string& name : others) WriteFileBytes(dir.File(name), "the other session's");
  driver.TypeLine("zmine");
  Exit(driver);
  for (const std::string& name : others) EXPECT_EQ("the other session's", ReadFileBytes(dir.File(name))) << name;
  EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("KSTDRUVO.DAT")).find("zmine"));
}

// What a killed session left is removed at the next start: the temporary
// files of sessions that no longer run and the fixed temporary name of
// earlier versions; a running session's file and files of other names stay.
TEST(StateFile, LeftoversOfKilledSessionsAreRemovedAtStart) {
  TemporaryDirectory dir;
  const std::string dead = std::to_string(EndedProcessId());
  const std::string removed[] = {"KSTDRUVO.DAT.tmp", "KSTDRUVO.DAT." + dead + "-0.kestram-tmp",
                                 "kstdruvo.kpj." + dead + "-1.kestram-tmp", "OUT.S." + dead + "-2.kestram-tmp"};
  const std::string kept[] = {"KSTDRUVO.DAT." + std::to_string(getppid()) + "-0.kestram-tmp", "OUT.S.part",
                              "kstdruvo.kpj.backup"};
  for (const std::string& name : removed) WriteFileBytes(dir.File(name), "left");
  for (const std::string& name : kept) WriteFileBytes(dir.File(name), "user's");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  for (const std::string& name : removed) EXPECT_FALSE(FileExists(dir.File(name))) << name;
  for (const std::string& name : kept) EXPECT_EQ("user's", ReadFileBytes(dir.File(name))) << name;
}

// "EXIT" asks the front end to close; the frame's destruction then sends
// the exit command, which writes the state file.
TEST(StateFile, WrittenAfterTheExitCommandClosesTheFrame) {
  TemporaryDirectory dir;
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  driver.TypeLine("zkept");
  driver.TypeLine("EXIT");
  ASSERT_TRUE(driver.Exited());
  EXPECT_FALSE(FileExists(dir.File("KSTDRUVO.DAT")));
  driver.Shutdown();
  ASSERT_TRUE(FileExists(dir.File("KSTDRUVO.DAT")));
  EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("KSTDRUVO.DAT")).find("zkept"));
  EXPECT_EQ(RequestExit, driver.requests.back().code);
}

// The exit command always ends with the state file written.
TEST(ExitCommand, IsNeverDropped) {
  struct Case {
    const char* name;
    std::function<void()> wait;
    u32 clockStep;
  };
  const Case cases[] = {
      {"line editor", [] {}, 0},
      {"key mode 0", [] {
         u16 mode = KeyMode, depth = KeyReaderDepth;
         KeyMode = 0;
         KeyReaderDepth = 0;
         GetKey();
         KeyMode = mode;
         KeyReaderDepth = depth;
       }, 0},
      {"nested key read", [] { GetKey(); }, 0},
      {"busy poll", [] {
         for (;;) PollKey();
       }, 200},
      {"user break check", [] {
         for (;;) CheckUserBreak();
       }, 200},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start("", dir.path())) << c.name;
    driver.TypeLine("zx");
    driver.clockStepPerRead = c.clockStep;
    driver.RunInCore(c.wait);
    driver.SendInternal(0xFFFF);
    EXPECT_TRUE(driver.Exited()) << c.name;
    EXPECT_TRUE(FileExists(dir.File("KSTDRUVO.DAT"))) << c.name;
  }
}

}  // namespace
