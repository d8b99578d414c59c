// Files written whole or not at all: the old file stands until the new one
// is complete, a failure leaves no temporary file behind, names that cannot
// be created are refused, and a killed session's leftovers are removed at
// the next start while a running session's are kept.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/host/host_files.h"
#include "core/host/replacement_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/key_test_support.h"

namespace {

bool Put(ReplacementFile* file, const std::string& text) {
  return WriteFileBytes(file->handle, text.data(), static_cast<u32>(text.size())) == static_cast<i32>(text.size());
}

TEST(ReplacementFile, ReplacesTheOldFileOnlyWhenCommitted) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("out.txt"), "old");
  ASSERT_EQ(0, chmod(dir.File("out.txt").c_str(), 0600));
  ReplacementFile file;
  ASSERT_TRUE(CreateReplacementFile(&file, dir.File("OUT.TXT").c_str()));  // any letter case
  ASSERT_TRUE(Put(&file, "new text"));
  EXPECT_EQ("old", ReadFileBytes(dir.File("out.txt")));  // not yet
  ASSERT_TRUE(CommitReplacementFile(&file));
  EXPECT_EQ("new text", ReadFileBytes(dir.File("out.txt")));
  EXPECT_EQ("out.txt", DirectoryNames(dir.path()));
  struct stat st;
  ASSERT_EQ(0, stat(dir.File("out.txt").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);  // the old file's permissions

  ASSERT_TRUE(CreateReplacementFile(&file, dir.File("out.txt").c_str()));
  ASSERT_TRUE(Put(&file, "dropped"));
  DiscardReplacementFile(&file);
  EXPECT_EQ("new text", ReadFileBytes(dir.File("out.txt")));
  EXPECT_EQ("out.txt", DirectoryNames(dir.path()));
}

TEST(ReplacementFile, AFullDiskLeavesTheOldFileWhole) {
  TemporaryDirectory dir;
  const std::string old(3000, 'o');
  WriteFileBytes(dir.File("log.txt"), old);
  ReplacementFile file;
  ASSERT_TRUE(CreateReplacementFile(&file, dir.File("log.txt").c_str()));
  {
    FileSizeLimit full(1024);
    EXPECT_FALSE(Put(&file, std::string(4096, 'n')));
  }
  DiscardReplacementFile(&file);
  EXPECT_EQ(old, ReadFileBytes(dir.File("log.txt")));
  EXPECT_EQ("log.txt", DirectoryNames(dir.path()));

  // keeping the contents: a copy that does not fit is refused as well
  FileSizeLimit full(1024);
  EXPECT_FALSE(CreateReplacementFile(&file, dir.File("log.txt").c_str(), true));
  EXPECT_EQ(old, ReadFileBytes(dir.File("log.txt")));
  EXPECT_EQ("log.txt", DirectoryNames(dir.path()));
}

TEST(ReplacementFile, KeepingTheContentsGoesOnBehindThem) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("log.txt"), "first ");
  ReplacementFile file;
  ASSERT_TRUE(CreateReplacementFile(&file, dir.File("log.txt").c_str(), true));
  EXPECT_EQ(6, SeekFile(file.handle, 0, SeekCurrent));
  ASSERT_TRUE(Put(&file, "second"));
  ASSERT_TRUE(CommitReplacementFile(&file));
  EXPECT_EQ("first second", ReadFileBytes(dir.File("log.txt")));
  // a file that is not there yet starts empty
  ASSERT_TRUE(CreateReplacementFile(&file, dir.File("new.txt").c_str(), true));
  ASSERT_TRUE(Put(&file, "only"));
  ASSERT_TRUE(CommitReplacementFile(&file));
  EXPECT_EQ("only", ReadFileBytes(dir.File("new.txt")));
}

TEST(ReplacementFile, NamesThatCannotBeCreatedAreRefused) {
  TemporaryDirectory dir;
  ASSERT_EQ(0, mkdir(dir.File("folder").c_str(), 0755));
  WriteFileBytes(dir.File("plain"), "x");
  const std::string names[] = {
      dir.File("folder"),            // a directory of that name
      dir.File("missing/out.s"),     // a directory that is not there
      dir.File("plain/out.s"),       // under a regular file: no directory can be there
      "",
  };
  for (const std::string& name : names) {
    ReplacementFile file;
    EXPECT_FALSE(CreateReplacementFile(&file, name.c_str())) << name;
    EXPECT_EQ(-1, file.handle) << name;
  }
  EXPECT_EQ("folder plain", DirectoryNames(dir.path()));
  // a write-protected file stays (root may write any file)
  ASSERT_EQ(0, chmod(dir.File("plain").c_str(), 0444));
  ReplacementFile file;
  EXPECT_EQ(geteuid() == 0, CreateReplacementFile(&file, dir.File("plain").c_str()));
  DiscardReplacementFile(&file);
  EXPECT_EQ("x", ReadFileBytes(dir.File("plain")));
  EXPECT_EQ("folder plain", DirectoryNames(dir.path()));
}

TEST(ReplacementFile, AJapaneseNameReachesItsUtf8File) {
  TemporaryDirectory dir;
  ReplacementFile file;
  // "テスト.S" in code page 932
  ASSERT_TRUE(CreateReplacementFile(&file, dir.File("\x83\x65\x83\x58\x83\x67.S").c_str()));
  ASSERT_TRUE(Put(&file, "S0"));
  ASSERT_TRUE(CommitReplacementFile(&file));
  EXPECT_EQ("S0", ReadFileBytes(dir.File("\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.S")));
  EXPECT_EQ("\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.S", DirectoryNames(dir.path()));
}

TEST(ReplacementFile, DevicesAndFifosAreWrittenInPlace) {
  ReplacementFile file;
  ASSERT_TRUE(CreateReplacementFile(&file, "/dev/null"));
  EXPECT_TRUE(file.inPlace);
  EXPECT_TRUE(Put(&file, "gone"));
  EXPECT_TRUE(CommitReplacementFile(&file));

  TemporaryDirectory dir;
  ASSERT_EQ(0, mkfifo(dir.File("pipe").c_str(), 0644));
  // nothing reads it: refused at once instead of waiting for a reader
  EXPECT_FALSE(CreateReplacementFile(&file, dir.File("pipe").c_str()));
  const int reader = open(dir.File("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(CreateReplacementFile(&file, dir.File("pipe").c_str()));
  ASSERT_TRUE(Put(&file, "through"));
  EXPECT_TRUE(CommitReplacementFile(&file));
  char got[16] = {};
  EXPECT_EQ(7, read(reader, got, sizeof got));
  EXPECT_STREQ("through", got);
  close(reader);
  EXPECT_EQ("pipe", DirectoryNames(dir.path()));
}

TEST(ReplacementFile, TwoWritersOfOneNameNeverShareATemporaryFile) {
  TemporaryDirectory dir;
  ReplacementFile first, second;
  ASSERT_TRUE(CreateReplacementFile(&first, dir.File("KSTDRUVO.DAT").c_str()));
  ASSERT_TRUE(CreateReplacementFile(&second, dir.File("KSTDRUVO.DAT").c_str()));
  EXPECT_STRNE(first.temporary, second.temporary);
  ASSERT_TRUE(Put(&first, "one"));
  ASSERT_TRUE(Put(&second, "two"));
  ASSERT_TRUE(CommitReplacementFile(&first));
  EXPECT_EQ("one", ReadFileBytes(dir.File("KSTDRUVO.DAT")));
  ASSERT_TRUE(CommitReplacementFile(&second));
  EXPECT_EQ("two", ReadFileBytes(dir.File("KSTDRUVO.DAT")));
  EXPECT_EQ("KSTDRUVO.DAT", DirectoryNames(dir.path()));
}

// A name the file system takes is written whatever its length: the
// temporary name stays within the name limit, its stem the name's start
// cut before a character.
TEST(ReplacementFile, NamesUpToTheLimitAreWritten) {
  TemporaryDirectory dir;
  const long limit = pathconf(dir.path().c_str(), _PC_NAME_MAX);
  ASSERT_GE(limit, 255);
  // code page 932 names as the core spells them; "ロ" is three bytes in the host's UTF-8
  const std::string katakana = "\x83\x8d";
  struct Case {
    std::string name;    // as the core names it
    size_t hostLength;   // its length on the disk
  };
  const Case cases[] = {
      {std::string(236, 'a'), 236},
      {std::string(245, 'b'), 245},
      {std::string(255, 'c'), 255},
      {[&] {
         std::string n = "x";
         for (int i = 0; i < 84; ++i) n += katakana;
         return n;
       }(),
       253},
  };
  for (const Case& c : cases) {
    ReplacementFile file;
    ASSERT_TRUE(CreateReplacementFile(&file, dir.File(c.name).c_str())) << c.hostLength;
    const std::string temporary = file.temporary;
    const std::string base = temporary.substr(temporary.rfind('/') + 1);
    EXPECT_LE(base.size(), static_cast<size_t>(limit)) << base;
    // the stem is the name's start, whole characters only
    const std::string host = std::filesystem::path(file.path).filename().string();
    ASSERT_EQ(c.hostLength, host.size());
    const size_t stem = base.find('.');  // these names hold no '.'
    EXPECT_EQ(host.substr(0, stem), base.substr(0, stem)) << base;
    ASSERT_LE(stem, host.size());
    if (stem < host.size()) {
      EXPECT_NE(0x80, static_cast<u8>(host[stem]) & 0xC0) << base;
    }
    ASSERT_TRUE(Put(&file, "whole"));
    ASSERT_TRUE(CommitReplacementFile(&file)) << c.hostLength;
    EXPECT_EQ("whole", ReadFileBytes(dir.File(host)));
    EXPECT_EQ(host, DirectoryNames(dir.path()));
    std::remove(dir.File(host).c_str());
  }
}

// A write removes the leftovers of ended sessions beside the file it
// replaces (in any folder, not only where the session started), long
// names' cut ones included; a running session's and other files' stay.
TEST(ReplacementFile, AWriteRemovesItsFilesLeftoversOfEndedSessions) {
  TemporaryDirectory dir;
  ASSERT_EQ(0, mkdir(dir.File("sub").c_str(), 0755));
  const std::string dead = std::to_string(EndedProcessId());
  const std::string running = std::to_string(getppid());
  const std::string longName(250, 'L');
  // cut for the longest tail any writer gives it
  const std::string longStem = longName.substr(0, 255 - std::string(".999999999-4294967295.kestram-tmp").size());
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"BIG.S." + dead + "-0.kestram-tmp", true},
      {"BIG.S." + dead + "-7.kestram-tmp", true},
      {longStem + "." + dead + "-0.kestram-tmp", true},
      {"BIG.S." + running + "-0.kestram-tmp", false},  // its session still writes it
      {"OTHER.S." + dead + "-0.kestram-tmp", false},   // another file's: a start in the folder takes it
      {"BIG.S.part", false},
  };
  for (const Case& c : cases) WriteFileBytes(dir.File("sub/" + c.name), "left");
  for (const std::string& name : {std::string("BIG.S"), longName}) {
    ReplacementFile file;
    ASSERT_TRUE(CreateReplacementFile(&file, dir.File("sub/" + name).c_str()));
    ASSERT_TRUE(Put(&file, "new"));
    ASSERT_TRUE(CommitReplacementFile(&file));
  }
  for (const Case& c : cases) EXPECT_EQ(!c.removed, FileExists(dir.File("sub/" + c.name))) << c.name;
  EXPECT_EQ("new", ReadFileBytes(dir.File("sub/BIG.S")));
  EXPECT_EQ("new", ReadFileBytes(dir.File("sub/" + longName)));
  for (const Case& c : cases) std::remove(dir.File("sub/" + c.name).c_str());
  std::remove(dir.File("sub/BIG.S").c_str());
  std::remove(dir.File("sub/" + longName).c_str());
  rmdir(dir.File("sub").c_str());
}

TEST(ReplacementFile, OnlyTheLeftoversOfEndedSessionsAreRemoved) {
  TemporaryDirectory dir;
  const std::string dead = std::to_string(EndedProcessId());
  const std::string running = std::to_string(getppid());
  const std::string own = std::to_string(getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"KSTDRUVO.DAT." + dead + "-0.kestram-tmp", true},
      {"kstdruvo.kpj." + dead + "-12.kestram-tmp", true},
      {"OUT.S." + dead + "-3.kestram-tmp", true},
      {"KSTDRUVO.DAT." + running + "-0.kestram-tmp", false},  // its session still writes it
      {"KSTDRUVO.DAT." + own + "-0.kestram-tmp", false},
      {"OUT.S.part", false},  // not a name of ours
      {"OUT.S." + dead + ".kestram-tmp", false},
      {"OUT.S." + dead + "-0.kestram-tmp.txt", false},
      {"." + dead + "-0.kestram-tmp", false},
      {"x.y" + dead + "-0.kestram-tmp", false},
  };
  for (const Case& c : cases) WriteFileBytes(dir.File(c.name), "x");
  ASSERT_EQ(0, mkdir(dir.File("D." + dead + "-1.kestram-tmp").c_str(), 0755));  // no file of ours
  RemoveStaleTemporaryFiles(dir.path().c_str());
  for (const Case& c : cases) EXPECT_EQ(!c.removed, FileExists(dir.File(c.name))) << c.name;
  EXPECT_TRUE(FileExists(dir.File("D." + dead + "-1.kestram-tmp")));
  rmdir(dir.File("D." + dead + "-1.kestram-tmp").c_str());
}

}  // namespace
