// File names in commands: a name in double quotes is one name without its
// quotes, blanks and commas inside it kept, in every command that takes a
// file (L, LS, LA, RD, WR, >, >>, <, MLIST >, V file:line); a name without
// quotes reads as it always did; text behind a quoted name is a format error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/host/work_directory.h"
#include "core/program/load_driver.h"
#include "core/runtime/file_name_operand.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/evaluator/source_location.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/fixture_program.h"

namespace {

namespace fs = std::filesystem;

TEST(FileNameOperand, QuotesMakeOneNameWithoutThem) {
  struct Case {
    const char* text;
    FileNameEnd end;
    const char* name;
    const char* rest;  // what follows the name, nullptr: refused
  } cases[] = {
      {"  \"sub dir/demo.elf\"", FileNameToEnd, "sub dir/demo.elf", ""},
      {"\"a,b.s\" ,100,200", FileNameToComma, "a,b.s", ",100,200"},
      {"\"open name", FileNameToEnd, "open name", ""},  // a missing closing quote ends at the end
      {"\"\"", FileNameToEnd, "", nullptr},  // quotes without a name name no file
      {"\"x.s\" y,1", FileNameToComma, "x.s", nullptr},
      {"\"x.elf\" y", FileNameToEnd, "x.elf", nullptr},
      {"plain name.elf  ", FileNameToEnd, "plain name.elf", ""},  // unquoted: the rest, as ever
      {"image.s ,FF00", FileNameToComma, "image.s", ",FF00"},
      {"with\"quote\".s", FileNameToEnd, "with\"quote\".s", ""},  // a quote inside a name is a character
  };
  for (const Case& c : cases) {
    char out[64];
    const char* rest = ParseFileName(c.text, out, sizeof out, c.end);
    EXPECT_STREQ(c.name, out) << c.text;
    if (c.rest == nullptr) {
      EXPECT_EQ(nullptr, rest) << c.text;
    } else {
      ASSERT_NE(nullptr, rest) << c.text;
      EXPECT_STREQ(c.rest, rest) << c.text;
    }
  }
  // a name that does not fit is refused, never taken for a shorter one
  char small[6];
  EXPECT_EQ(nullptr, ParseFileName("\"longer name\"", small, sizeof small, FileNameToEnd));
  EXPECT_STREQ("longe", small);  // written only as far as the buffer goes
  EXPECT_EQ(nullptr, ParseFileName("longer name", small, sizeof small, FileNameToEnd));
  ASSERT_NE(nullptr, ParseFileName("name    ", small, sizeof small, FileNameToEnd));
  EXPECT_STREQ("name", small);  // blanks behind a name that fits do not count
}

class QuotedFileNames : public runtest::FixtureProgramCore {
 protected:
  void SetUp() override {
    runtest::FixtureProgramCore::SetUp();
    if (HasFatalFailure()) return;
    ObjectKind = 1;  // "-XC"
    sub_ = directory_ + "/sub dir";
    fs::create_directories(sub_);
    const std::string demo = std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/";
    for (const char* name : {"demo.elf", "demo.c", "crt0.S"}) fs::copy_file(demo + name, sub_ + "/" + name);
  }
  void TearDown() override {
    WorkDirectory[0] = 0;  // the load made the folder the work directory
    runtest::FixtureProgramCore::TearDown();
  }
  std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string sub_;
};

TEST_F(QuotedFileNames, EveryFileCommandTakesAQuotedName) {
  // L: the program in a folder with a blank in its name
  std::string out = Command("L \"" + sub_ + "/demo.elf\"");
  EXPECT_NE(std::string::npos, out.find("Complete")) << out;
  EXPECT_EQ(0u, LoadResult);
  EXPECT_EQ(sub_ + "/demo.elf", std::string(LoadFileName));
  // WR and RD, the name's comma kept
  out = Command("WR \"" + sub_ + "/a,b.s\",FF8000,FF801F");
  EXPECT_NE(std::string::npos, out.find("Complete: 00FF8000-00FF801F")) << out;
  EXPECT_TRUE(fs::exists(sub_ + "/a,b.s"));
  out = Command("RD \"" + sub_ + "/a,b.s\" ,10");
  EXPECT_NE(std::string::npos, out.find("Complete: 00FF8010-00FF802F")) << out;
  // > and >> logs
  Command(">\"" + sub_ + "/session log.txt\"");
  Command("PF 'first\\n'");
  Command(">>\"" + sub_ + "/session log.txt\"");
  Command("PF 'second\\n'");
  Command(">");
  const std::string log = Contents(sub_ + "/session log.txt");
  EXPECT_NE(std::string::npos, log.find("first")) << log;
  EXPECT_NE(std::string::npos, log.find("second")) << log;
  // < reads a command file; MLIST > writes one
  WriteFile("sub dir/my,commands.txt", "PF 'from the file\\n'\r\n");
  Command("<\"" + sub_ + "/my,commands.txt\"");
  driver.Heartbeat(4);
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("from the file"));
  Command("{HELLO");
  Command("PF 'hello\\n'");
  Command("}");
  Command("MLIST >\"" + sub_ + "/macros.cmd\"");
  EXPECT_NE(std::string::npos, Contents(sub_ + "/macros.cmd").find("{HELLO"));
  // V: a source file whose name holds characters that end a word
  WriteFile("sub dir/my-notes.c", "one\ntwo\nthree\n");
  out = Command("V \"" + sub_ + "/my-notes.c\":2");
  EXPECT_EQ("", out);
  EXPECT_STRCASEEQ("my-notes.c", CurrentSourceFile) << "the file the code view shows";
  bool shown = false;
  for (int row = 0; row < 20; ++row) shown = shown || driver.Row(row).find("0002|two") != std::string::npos;
  EXPECT_TRUE(shown);
}

// Blanks beside a comma inside the quotes belong to the name, whatever the
// line's splitting does with the commas: every command reads and writes
// the file named, never one of the name without them.
TEST_F(QuotedFileNames, BlanksBesideACommaStayInTheName) {
  // L: the program under a name with a comma and blanks
  fs::copy_file(sub_ + "/demo.elf", sub_ + "/a, b.elf");
  std::string out = Command("L \"" + sub_ + "/a, b.elf\"");
  EXPECT_NE(std::string::npos, out.find("Complete")) << out;
  EXPECT_EQ(sub_ + "/a, b.elf", std::string(LoadFileName));
  out = Command("LS \"" + sub_ + "/a, b.elf\"");
  EXPECT_NE(std::string::npos, out.find("Complete")) << out;
  // > and >> write the file named
  Command("> \"" + sub_ + "/x, y.log\"");
  Command("PF 'first\\n'");
  Command(">> \"" + sub_ + "/x , y.log\"");
  Command("PF 'second\\n'");
  Command(">");
  EXPECT_NE(std::string::npos, Contents(sub_ + "/x, y.log").find("first"));
  EXPECT_NE(std::string::npos, Contents(sub_ + "/x , y.log").find("second"));
  // WR writes and RD reads the file named, behind the name its operands
  out = Command("WR \"" + sub_ + "/p , q.s\" , FF8000 , FF801F");
  EXPECT_NE(std::string::npos, out.find("Complete: 00FF8000-00FF801F")) << out;
  out = Command("RD \"" + sub_ + "/p , q.s\",100");
  EXPECT_NE(std::string::npos, out.find("Complete: 00FF8100-00FF811F")) << out;
  // <: the command file named; a single quote and a bracket in a name are
  // characters of the name
  WriteFile("sub dir/c, 'd [e.cmd", "PF 'from c d e\\n'\r\n");
  Command("< \"" + sub_ + "/c, 'd [e.cmd\"");
  driver.Heartbeat(4);
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("from c d e"));
  // MLIST > writes the file named
  Command("{HELLO");
  Command("PF 'hello\\n'");
  Command("}");
  Command("MLIST > \"" + sub_ + "/m,  n.mac\"");
  EXPECT_NE(std::string::npos, Contents(sub_ + "/m,  n.mac").find("{HELLO"));
  // V: the source file named
  WriteFile("sub dir/s, t.c", "one\ntwo\nthree\n");
  out = Command("V \"" + sub_ + "/s, t.c\":2");
  EXPECT_EQ("", out);
  bool shown = false;
  for (int row = 0; row < 20; ++row) shown = shown || driver.Row(row).find("0002|two") != std::string::npos;
  EXPECT_TRUE(shown);
  // and no file of the name without its blanks came to be
  for (const char* squeezed : {"x,y.log", "p,q.s", "m,n.mac"}) EXPECT_FALSE(fs::exists(sub_ + "/" + squeezed));
}

TEST_F(QuotedFileNames, TextBehindAQuotedNameIsAFormatError) {
  const std::string badFormat = " コマンドのフォーマットが不正です";
  Command("{HELLO");
  Command("PF 'hello\\n'");
  Command("}");
  for (const std::string& line : std::vector<std::string>{"L \"" + sub_ + "/demo.elf\" x", "RD \"" + sub_ + "/a.s\" x",
                                 "WR \"a.s\" x,FF8000,FF801F", "<\"cmd.txt\" x", ">\"log.txt\" x",
                                 "MLIST > \"m\"n.mac", "MLIST >\"m.mac\" x,y"}) {
    const std::string out = Command(line);
    EXPECT_NE(std::string::npos, out.find(badFormat)) << line << ": " << out;
    EXPECT_EQ(std::string::npos, out.find("コマンド エラー")) << line << ": " << out;
  }
  EXPECT_FALSE(fs::exists(directory_ + "/a.s"));
  EXPECT_FALSE(fs::exists(directory_ + "/log.txt"));
  EXPECT_FALSE(fs::exists(directory_ + "/log.txt\" x"));
  for (const char* name : {"m", "m\"n.mac", "mn.mac", "m.mac", "m.mac\" x"}) EXPECT_FALSE(fs::exists(directory_ + "/" + name)) << name;
}

// A name the system cannot take is refused by every command that takes a
// file, with one message: quotes that hold no name ("> \"\"" no longer
// closes the output log without a word: the refusal closes it after its
// message, as every abandoned command does). A name too long for the command line is
// refused with the line (typed, it would otherwise run cut short and write
// a file of a shorter name).
TEST_F(QuotedFileNames, EmptyAndOverlongNamesAreRefusedByEveryFileCommand) {
  const std::string badFormat = " コマンドのフォーマットが不正です";
  Command("{HELLO");
  Command("PF 'hello\\n'");
  Command("}");
  Command("> kept.log");
  Command("PF 'before\\n'");
  for (const char* line : {"L \"\"", "RD \"\",10", "WR \"\",FF8000,FF801F", "<\"\"", "> \"\"", ">> \"\"", "MLIST > \"\""}) {
    const std::string out = Command(line);
    EXPECT_NE(std::string::npos, out.find(badFormat)) << line << ": " << out;
  }
  const std::string longName = std::string(300, 'n') + ".log";
  for (const std::string& line : std::vector<std::string>{"> " + longName, ">> \"" + longName + "\"", "MLIST > " + longName,
                                                          "WR " + longName + ",FF8000,FF801F"}) {
    driver.TypeLine(line);
    EXPECT_NE(std::string::npos, driver.CommandAreaText().find("行が長すぎます")) << line.substr(0, 20);
  }
  const std::string log = Contents(directory_ + "/kept.log");
  EXPECT_NE(std::string::npos, log.find("before")) << log;
  EXPECT_NE(std::string::npos, log.find("L \"\"")) << "the log took the refused line and its message";
  for (const auto& entry : fs::directory_iterator(directory_))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find("nnnnnnnn")) << entry.path();
}

}  // namespace
