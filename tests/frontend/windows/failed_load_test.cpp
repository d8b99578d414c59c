// A load from the menu of a file that is no program, while the demo stands
// at main: the box says what the file is, and the demo's symbols, its view
// in the code window and the reload stay; the next good load then shows
// the code at its PC as a load in place of another program does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/runtime/startup_options.h"
#include "debuginfo/store/global_symbols.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tmain_window.h"
#include "frontend/windows/tsub_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/data_window_test_support.h"
#include "tests/support/random_bytes.h"

namespace {

class FailedLoad : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
    std::ofstream(dir + "/random.bin", std::ios::binary) << PseudoRandomBytes(20000, 48);
    std::ifstream in(dir + "/demo.elf", std::ios::binary);
    const std::string program{std::istreambuf_iterator<char>(in), {}};
    std::ofstream(dir + "/cut.elf", std::ios::binary) << program.substr(0, 3000);
  }
  void Load(const char* name) {
    Frame()->App()->LoadProgramCommand(name, false);
    Serve();
  }
  bool BoxSays(const std::string& text) const {
    for (const BoxRecord& b : boxes)
      if (b.text.toStdString() == text) return true;
    return false;
  }
};

TEST_F(FailedLoad, AFileThatIsNoProgramLeavesTheDemo) {
  u32 main = 0;
  ASSERT_TRUE(LookupSymbolAddress("main", &main));
  const std::vector<std::string> before = CodeRows();
  ASSERT_GE(PcRow(), 0);
  const struct {
    const char* file;
    const char* box;
  } cases[] = {
      {"random.bin", "デバッグ情報のフォーマットが不正です(ELFでもCOFFでもないファイルです)"},
      {"cut.elf", "デバッグ情報のフォーマットが不正です(ファイルが途中で切れています)"},
  };
  for (const auto& c : cases) {
    boxes.clear();
    Load(c.file);
    EXPECT_TRUE(BoxSays(c.box)) << c.file << (boxes.empty() ? "" : ": " + boxes.back().text.toStdString());
    u32 still = 0;
    EXPECT_TRUE(LookupSymbolAddress("main", &still)) << c.file;
    EXPECT_EQ(main, still) << c.file;
    EXPECT_EQ(before, CodeRows()) << c.file << ": the source at the PC stays";
    EXPECT_STREQ("demo.elf", LoadFileName) << c.file;
    EXPECT_TRUE(Enabled(CmReload)) << c.file;
  }
  SaveGrab(Frame(), "failed_load_keeps_the_demo");
  // the next good load: the code at the new PC with its mark, as after a
  // good load, not the first source file from line 1
  boxes.clear();
  Load("demo.elf");
  EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
  const int pc = PcRow();
  ASSERT_GE(pc, 0) << "no PC mark";
  for (const std::string& row : CodeRows()) EXPECT_EQ(std::string::npos, row.find("0001|")) << row;
}

}  // namespace
