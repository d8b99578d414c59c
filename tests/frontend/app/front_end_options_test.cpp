// Front-end options: "-D" and "@" found on the upper-cased command line with
// names taken from the original text, the option file, the bounded option
// text and the program's directory.
#include "frontend/app/front_end_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/runtime/front_end_protocol.h"
#include "frontend/app/program_directory.h"
#include "frontend/app/project_file.h"

TEST(FrontEndOptions, DirectoryAndOptionFile) {
  struct Case {
    const char* line;
    bool ok;
    const char* directory;
    const char* file;
    const char* rest;
  } cases[] = {
      // the core sees a blank, nine blanks for "-dD:\WORK", " prog" and a
      // blank: the program's name keeps its letter case
      {"-dD:\\WORK prog", true, "D:\\WORK", "", "           prog "},
      {"-D\"/tmp/My Dir\" -XC demo.elf", true, "/tmp/My Dir", "", "                 -XC demo.elf "},
      {"-d/Work/Src", true, "/Work/Src", "", "             "},
      {"x@Opts.txt y", true, "", "Opts.txt", " x          y "},
      {"@\"my opts\"", true, "", "my opts", "            "},
      {"-D\"/tmp/open", false, "", "", ""},
      {"@\"unterminated", false, "", "", ""},
      {"-tab 4", true, "", "", " -tab 4 "},
      {"", true, "", "", ""},
  };
  for (const Case& c : cases) {
    FrontEndOptions o = ParseFrontEndOptions(c.line);
    EXPECT_EQ(o.ok, c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(o.directory, c.directory) << c.line;
    EXPECT_EQ(o.optionFile, c.file) << c.line;
    EXPECT_EQ(o.rest, c.rest) << c.line;
  }
  EXPECT_EQ(ParseFrontEndOptions("-d\"x").upperCased, "-D\"X");
}

TEST(FrontEndOptions, CommandLineFromArguments) {
  EXPECT_EQ(JoinCommandLine({"-XC", "demo.elf"}), "-XC demo.elf");
  EXPECT_EQ(JoinCommandLine({}), "");
  // each argument is one option, however many blanks it holds; quotes
  // inside one keep their meaning
  const struct {
    std::vector<std::string> arguments;
    const char* line;
    const char* directory;
    const char* file;
  } cases[] = {
      {{"-D/tmp/my demo", "-XC", "demo.elf"}, "-D\"/tmp/my demo\" -XC demo.elf", "/tmp/my demo", ""},
      {{"-d/tmp/a b"}, "-d\"/tmp/a b\"", "/tmp/a b", ""},
      {{"@my opts.txt", "x"}, "@\"my opts.txt\" x", "", "my opts.txt"},
      {{"-D\"/tmp/a b\""}, "-D\"/tmp/a b\"", "/tmp/a b", ""},
      {{"my prog.elf"}, "\"my prog.elf\"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinCommandLine(c.arguments), c.line);
    FrontEndOptions o = ParseFrontEndOptions(JoinCommandLine(c.arguments));
    EXPECT_TRUE(o.ok) << c.line;
    EXPECT_EQ(o.directory, c.directory) << c.line;
    EXPECT_EQ(o.optionFile, c.file) << c.line;
  }
}

TEST(FrontEndOptions, OptionFileText) {
  char path[] = "/tmp/kestram-opt-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const char text[] = "a\r\nb\r\n\x1a";
  ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
  close(fd);
  std::string read;
  ASSERT_TRUE(ReadOptionFileText(path, &read));
  EXPECT_EQ(read, "a  b   ");
  unlink(path);
  EXPECT_FALSE(ReadOptionFileText(path, &read));
}

TEST(FrontEndOptions, SharedOptionTextIsBounded) {
  ASSERT_TRUE(SetSharedOptionText(" PROG "));
  ASSERT_TRUE(PrependSharedOptionText("-XC "));
  EXPECT_STREQ(SharedTextBuffer, "-XC  PROG ");
  ASSERT_TRUE(AppendSharedOptionText("-TAB 4 "));
  EXPECT_STREQ(SharedTextBuffer, "-XC  PROG -TAB 4 ");
  // one byte too many for the buffer: refused, nothing changed
  std::string big(SharedTextBufferSize - std::string(SharedTextBuffer).size(), 'x');
  EXPECT_FALSE(AppendSharedOptionText(big));
  EXPECT_FALSE(PrependSharedOptionText(big));
  EXPECT_STREQ(SharedTextBuffer, "-XC  PROG -TAB 4 ");
  EXPECT_TRUE(AppendSharedOptionText(big.substr(1)));
  EXPECT_EQ(std::string(SharedTextBuffer).size(), SharedTextBufferSize - 1);
  EXPECT_FALSE(SetSharedOptionText(std::string(SharedTextBufferSize, 'y')));
}

TEST(FrontEndOptions, ProgramDirectory) {
  EXPECT_EQ(ProgramDirectoryOf("/opt/kestram/bin/kestram"), "/opt/kestram/bin/");
  EXPECT_EQ(ProgramDirectoryOf("kestram"), "");
  EXPECT_EQ(ProgramDirectoryOf("D:\\TOOLS\\PROG.EXE"), "D:\\TOOLS\\");
  // "表" is 0x95 0x5C in code page 932: its trail byte is no separator
  EXPECT_EQ(ProgramDirectoryOf("/x/\x95\x5C/p"), "/x/\x95\x5C/");
  EXPECT_EQ(ProgramDirectoryOf("/x/\x95\x5Cp"), "/x/");
}
