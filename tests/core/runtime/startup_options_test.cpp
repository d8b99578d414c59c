// Start-up options, parsed by the core at start-up through the headless driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/runtime/startup_options.h"
#include "batch/headless_driver.h"

namespace {

// Starts the core through the headless driver with various option strings and compares the
// resulting globals, message boxes and console rows with what is expected. Three tables feed
// parameterized fixtures: sizes and object kind, the other single-value options, and texts that
// must be rejected. The plain tests cover file names, directory lists and overlong text. They
// often start one driver several times, so their later checks rely on each start setting the state
// anew. The label here is compared exactly, so it must match the core's message.
const std::string kOptionError = "KESTRAM ERROR: 不正なオプション指定 : ";

struct OptionCase {
  const char* options;
  u32 debugAreaScale;
  // 64 times the second number, but at least 192: 10 gives 640, 20 gives 1280, and 1 gives 64,
  // which is raised to 192. Without a second number it stays 2048.
  u32 macroStoreSize;
  // 16 unless a known letter follows "-X". The unknown letter in "-XZ" keeps 16 too, yet still
  // sets both patterns.
  int objectKind;
  // 3 once a known object letter is given, unless "R" and a number follow, as in "-XCR30".
  int frameRegister;
  // The top five bits hold a register number: 30 << 11 | 0x0603 is 0xF603. For frame register 3
  // they hold 29, not 3: 29 << 11 | 0x0603 is 0xEE03.
  u16 addiPattern;
  u16 movPattern;
};

class StartupOptions : public ::testing::TestWithParam<OptionCase> {
 protected:
  HeadlessDriver driver;
};

TEST_P(StartupOptions, SetSizesAndObjectKind) {
  const OptionCase& c = GetParam();
  ASSERT_TRUE(driver.Start(c.options));
  // The streamed front() is evaluated only when the check fails, so it never runs on an empty
  // list.
  EXPECT_TRUE(driver.messageBoxes.empty()) << driver.messageBoxes.front();
  EXPECT_EQ(c.debugAreaScale, DebugAreaScale);
  EXPECT_EQ(c.macroStoreSize, MacroStoreSize);
  EXPECT_EQ(c.objectKind, ObjectKind);
  EXPECT_EQ(c.frameRegister, FrameRegister);
  EXPECT_EQ(c.addiPattern, PrologueAddiPattern);
  EXPECT_EQ(c.movPattern, PrologueMovPattern);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupOptions,
    ::testing::Values(OptionCase{"", DefaultStoreBudget, 2048, 16, 0, 0, 0},  // room for a large program
                      OptionCase{"-B100", 4, 2048, 16, 0, 0, 0},          // 6400 / 64000 = 0, raised to 4
                      OptionCase{"-B0", 4, 2048, 16, 0, 0, 0},            // 2048 / 64000 = 0
                      OptionCase{"-B8000", 8, 2048, 16, 0, 0, 0},         // 512000 / 64000
                      OptionCase{"-G8000", 8, 2048, 16, 0, 0, 0},
                      OptionCase{"-B,10", DefaultStoreBudget, 640, 16, 0, 0, 0},  // debug area left alone
                      OptionCase{"-B1,1", 4, 192, 16, 0, 0, 0},           // at least 192
                      OptionCase{"-b8000;20", 8, 1280, 16, 0, 0, 0},      // ';' and lower case
                      OptionCase{"-B8000,20,30,40", 8, 1280, 16, 0, 0, 0},  // further numbers ignored
                      OptionCase{"-B,,7", DefaultStoreBudget, 2048, 16, 0, 0, 0},  // second number absent
                      OptionCase{"-X", DefaultStoreBudget, 2048, 16, 0, 0, 0},
                      OptionCase{"-XG", DefaultStoreBudget, 2048, 4, 3, 0xEE03, 0xE803},
                      OptionCase{"-XGX", DefaultStoreBudget, 2048, 4, 3, 0xEE03, 0xE803},
                      OptionCase{"-XC", DefaultStoreBudget, 2048, 1, 3, 0xEE03, 0xE803},
                      OptionCase{"-XCW", DefaultStoreBudget, 2048, 5, 3, 0xEE03, 0xE803},
                      OptionCase{"-xn", DefaultStoreBudget, 2048, 3, 3, 0xEE03, 0xE803},
                      OptionCase{"-XCR30", DefaultStoreBudget, 2048, 1, 30, 0xF603, 0xF003},
                      OptionCase{"-XZ", DefaultStoreBudget, 2048, 16, 0, 0x0603, 0x0003},  // unknown letter: patterns from r0
                      OptionCase{"-XGR3", DefaultStoreBudget, 2048, 4, 3, 0xEE03, 0xE803}));

struct ValueCase {
  const char* options;
  // 1 to 16 are accepted, 8 is the default; the error table holds the neighbours 0 and 17.
  int tabWidth;
  // A number above 3 falls back to 0 without a message, whereas "-ZYNQ" and numbers beyond 32 bits
  // are errors.
  int zyn;
  // The dot is added by the core. Eight characters still fit, nine are an error, and a bare "-E"
  // keeps ".C".
  const char* extension;
  int setupOnQuit;
  int vezo;
  // Set by "-XGX" in the last row; the rows with "-Q" or "-TAB" alone leave it 0.
  int directoryNames;
};

class StartupValueOptions : public ::testing::TestWithParam<ValueCase> {
 protected:
  HeadlessDriver driver;
};

TEST_P(StartupValueOptions, SetTheirState) {
  const ValueCase& c = GetParam();
  ASSERT_TRUE(driver.Start(c.options));
  EXPECT_TRUE(driver.messageBoxes.empty()) << driver.messageBoxes.front();
  EXPECT_EQ(c.tabWidth, TabWidth);
  EXPECT_EQ(c.zyn, EmulatorInterfaceNumber);
  EXPECT_STREQ(c.extension, DefaultSourceExtension);
  EXPECT_EQ(c.setupOnQuit, SetupOnQuitOption);
  EXPECT_EQ(c.vezo, VezoKeyBinding);
  EXPECT_EQ(c.directoryNames, DirectoryNamesFlag);
  // Every word in this table starts with a dash, so none may be taken as the program file.
  EXPECT_EQ(0, LoadFileGiven);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupValueOptions,
    ::testing::Values(ValueCase{"-TAB4", 4, 0, ".C", 0, 0, 0}, ValueCase{"-tab16", 16, 0, ".C", 0, 0, 0},
                      ValueCase{"-TAB1 -TSR", 1, 0, ".C", 0, 0, 0}, ValueCase{"-ZYN2", 8, 2, ".C", 0, 0, 0},
                      ValueCase{"-ZYN7", 8, 0, ".C", 0, 0, 0},  // above 3 gives interface 0
                      ValueCase{"-EASM", 8, 0, ".ASM", 0, 0, 0}, ValueCase{"-E", 8, 0, ".C", 0, 0, 0},
                      ValueCase{"-E12345678", 8, 0, ".12345678", 0, 0, 0}, ValueCase{"-Q", 8, 0, ".C", 1, 0, 0},
                      ValueCase{"-J -N", 8, 0, ".C", 0, 0, 0}, ValueCase{"-TVEZO", 8, 0, ".C", 0, 1, 0},
                      ValueCase{"-XGX -Q -TAB2", 2, 0, ".C", 1, 0, 1}));

TEST(StartupOptionText, KeyFilesTakeTheNameAfterBlanks) {
  HeadlessDriver driver;
  // Both blanks before the name are skipped and the next blank ends it, so "-TAB3" is still
  // parsed.
  ASSERT_TRUE(driver.Start("-KEY  keys.txt -TAB3"));
  EXPECT_STREQ("keys.txt", KeyFileName);
  EXPECT_EQ(KeyFilePlayback, KeyFileMode);
  EXPECT_EQ(3, TabWidth);
  ASSERT_TRUE(driver.Start("-KEY a.k -LOG rec.k"));
  // "-KEY" and "-LOG" share one name and one mode, so the later option wins.
  EXPECT_STREQ("rec.k", KeyFileName);
  EXPECT_EQ(KeyFileRecord, KeyFileMode);
  // a name in double quotes is one name without them
  ASSERT_TRUE(driver.Start("-KEY \"my keys.txt\" -TAB5"));
  EXPECT_STREQ("my keys.txt", KeyFileName);
  EXPECT_EQ(5, TabWidth);
}

TEST(StartupOptionText, FirstWordWithoutDashTakesTheRestAsProgramFile) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-TAB4 prog.out -B100"));
  EXPECT_EQ(1, LoadFileGiven);
  // An unquoted program name runs to the end of the text, blanks included. A quoted one ends at
  // its closing quote, and text behind that is an error, as the error table shows.
  EXPECT_STREQ("prog.out -B100", LoadFileName);
  EXPECT_EQ(DefaultStoreBudget, DebugAreaScale);  // "-B" not parsed: the default budget
  EXPECT_EQ(4, TabWidth);
  ASSERT_TRUE(driver.Start("-TAB4 \"sub dir/prog.elf\""));  // in double quotes: without them
  EXPECT_TRUE(driver.messageBoxes.empty());
  EXPECT_STREQ("sub dir/prog.elf", LoadFileName);
}

TEST(StartupOptionText, SourceDirectoryListInlineQuotedAndFromFile) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kestram-sd-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the core reads it. Its line end must not become part of the list.
  std::ofstream(dir / "Dirs.Txt") << "src;lib\r\n";
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-SDa;b -TAB2", dir.string()));
  ASSERT_NE(nullptr, SourceDirList);
  EXPECT_STREQ("a;b", SourceDirList);
  EXPECT_EQ(2, TabWidth);
  ASSERT_TRUE(driver.Start("-SD\"my dir;x\" -TAB3", dir.string()));
  EXPECT_STREQ("my dir;x", SourceDirList);
  ASSERT_TRUE(driver.Start("-SD\"open", dir.string()));  // a missing quote ends at the end
  EXPECT_STREQ("open", SourceDirList);
  // The option text arrives upper-cased: the file is found ignoring case.
  ASSERT_TRUE(driver.Start("-SD$DIRS.TXT", dir.string()));
  EXPECT_TRUE(driver.messageBoxes.empty());
  ASSERT_NE(nullptr, SourceDirList);
  EXPECT_STREQ("src;lib", SourceDirList);
  // the list, or the file that holds it, behind blanks, as "-KEY" takes its
  // name: never an empty list with the list then taken as the program
  ASSERT_TRUE(driver.Start("-SD ../src -TAB3", dir.string()));
  EXPECT_TRUE(driver.messageBoxes.empty());
  EXPECT_STREQ("../src", SourceDirList);
  EXPECT_EQ(0, LoadFileGiven);
  EXPECT_EQ(3, TabWidth);
  // The closing quote ends the list, so the next word is free to be the program file.
  ASSERT_TRUE(driver.Start("-SD  \"my dir\" prog.elf", dir.string()));
  EXPECT_STREQ("my dir", SourceDirList);
  EXPECT_STREQ("prog.elf", LoadFileName);
  ASSERT_TRUE(driver.Start("-SD$ Dirs.Txt", dir.string()));
  EXPECT_TRUE(driver.messageBoxes.empty());
  EXPECT_STREQ("src;lib", SourceDirList);
  // Stopped first, so that no core is running on the directory while it is removed.
  driver.Stop();
  fs::remove_all(dir);
}

struct ErrorCase {
  const char* options;
  // Runs from the offending option to the end of the text, not just that word: "-TAB4 -Y -B100"
  // shows "-Y -B100".
  const char* shown;  // the option text shown behind the label
};

class StartupOptionErrors : public ::testing::TestWithParam<ErrorCase> {
 protected:
  HeadlessDriver driver;
};

TEST_P(StartupOptionErrors, ShowTheOffendingOptionAndGoOn) {
  const ErrorCase& c = GetParam();
  ASSERT_TRUE(driver.Start(c.options));
  // Exactly one box, because parsing ends at the first error.
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ(kOptionError + c.shown, driver.messageBoxes[0]);
  // Start-up goes on: the banner and the prompt are shown.
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("KESTRAM"));
  EXPECT_EQ(">", driver.CommandAreaRows().back());
}

// The values beyond 32 bits are chosen so that wrapping would hide the error: 4294967297 modulo
// 2^32 is 1, a valid tab width, and 4294967296 becomes 0, which "-B" and "-ZYN" accept. "-SD -XC"
// checks that a following option is not swallowed as the list.
INSTANTIATE_TEST_SUITE_P(
    Table, StartupOptionErrors,
    ::testing::Values(ErrorCase{"-Y", "-Y"}, ErrorCase{"-TAB4 -Y -B100", "-Y -B100"},
                      ErrorCase{"-", "-"}, ErrorCase{"-K", "-K"}, ErrorCase{"-LO x", "-LO x"},
                      ErrorCase{"-TAB0", "-TAB0"}, ErrorCase{"-TAB17", "-TAB17"}, ErrorCase{"-TAB-1", "-TAB-1"},
                      ErrorCase{"-TAB40", "-TAB40"}, ErrorCase{"-TABX", "-TABX"}, ErrorCase{"-B99999999", "-B99999999"},
                      ErrorCase{"-B1,999999", "-B1,999999"}, ErrorCase{"-B-1", "-B-1"},
                      ErrorCase{"-E123456789", "-E123456789"}, ErrorCase{"-XCR40", "-XCR40"},
                      ErrorCase{"-SD$nosuchfile", "-SD$nosuchfile"}, ErrorCase{"-ZYNQ", "-ZYNQ"},
                      ErrorCase{"-ZY", "-ZY"}, ErrorCase{"-S", "-S"},
                      // "-SD" without its list
                      ErrorCase{"-SD", "-SD"}, ErrorCase{"-SD -XC", "-SD -XC"}, ErrorCase{"-SD$", "-SD$"},
                      ErrorCase{"\"a b.elf\" x", "\"a b.elf\" x"},  // text behind a quoted program name
                      // Numbers beyond 32 bits are errors, never taken modulo 2^32.
                      ErrorCase{"-TAB4294967297", "-TAB4294967297"}, ErrorCase{"-B4294967296", "-B4294967296"},
                      ErrorCase{"-B1,4294967296", "-B1,4294967296"}, ErrorCase{"-ZYN4294967296", "-ZYN4294967296"},
                      ErrorCase{"-B$100000000", "-B$100000000"}));

TEST(StartupOptionText, OptionsBeforeAnErrorKeepTheirEffect) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-TAB4 -Y -TAB2"));
  // 4 and not 2: what stands before "-Y" counts, what stands behind it is not parsed.
  EXPECT_EQ(4, TabWidth);
  EXPECT_EQ(1u, driver.messageBoxes.size());
}

TEST(StartupOptionText, OverlongTextsAreRejectedWithTheOptionError) {
  HeadlessDriver driver;
  std::string longName(400, 'a');
  ASSERT_TRUE(driver.Start("-KEY " + longName));
  ASSERT_EQ(1u, driver.messageBoxes.size());
  // Only the beginning is compared, so the test does not depend on how much of the long name the
  // box shows.
  EXPECT_EQ(0u, driver.messageBoxes[0].find(kOptionError + "-KEY"));
  EXPECT_EQ(std::string::npos, std::string(KeyFileName).find("aaaa"));

  ASSERT_TRUE(driver.Start("prog" + longName));
  // One box again, not two: the list holds only those of the latest start.
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ(0, LoadFileGiven);

  // Option text longer than the 4096-byte file buffer.
  std::string huge = "-TAB4 " + std::string(5000, 'x');
  ASSERT_TRUE(driver.Start(huge));
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ(0u, driver.messageBoxes[0].find(kOptionError + "-TAB4 xxx"));
  // 8 is the default. The length is checked before any option takes effect, so even the valid
  // "-TAB4" in front is dropped, unlike options before an ordinary error.
  EXPECT_EQ(8, TabWidth);  // nothing of it was taken
  EXPECT_EQ(0, LoadFileGiven);
}

}  // namespace
