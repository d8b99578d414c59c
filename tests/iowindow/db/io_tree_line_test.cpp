// The register tree's line texts: indent, marks and the clipping to the
// caller's buffer, also for the deepest groups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "iowindow/db/io_database.h"
#include "iowindow/db/io_reader.h"
#include "iowindow/db/io_tree.h"
#include "iowindow/db/io_tree_line.h"
#include "tests/iowindow/db/io_test_support.h"

namespace {

// Loads a small definition into the store and compares the text IoFormatTreeLine writes for chosen
// nodes. The fixture builds and loads the definition, and each test then reveals a node where it
// needs open groups. Open state lives in the shared database, so a line's mark depends on the
// reveals made before it.
class IoTreeLine : public iotest::IoDefinition {
 protected:
  // A file with a group G holding a register R with help, and 60 nested groups.
  void LoadNested() {
    std::string text = "$G : \"Group\" = {\r\n R : \"Register\" = { offset 0; size byte; }, {\r\n"
                       "  value (7-0) \"V\" = put:[%x], get:[H:0-7]; };\r\n help = \"h\";\r\n};\r\n";
    // The loop only opens the groups; their closing braces follow after X, so X ends up inside all
    // 60.
    for (int n = 0; n < 60; ++n) text += "$N" + std::to_string(n) + " : \"n\" = {\r\n";
    text += " X : \"x\" = { offset 2; size byte; }, { value (7-0) \"V\" = put:[%x], get:[H:0-7]; };\r\n";
    for (int n = 0; n < 60; ++n) text += "};\r\n";
    ASSERT_GT(IoLoadDefinitionPath(Write("N.IO", text).c_str()), 0u) << IoErrorMessage();
  }
};

TEST_F(IoTreeLine, MarksIndentAndNames) {
  LoadNested();
  char text[256];
  IoFormatTreeLine(1, text, sizeof text, 0, false);
  EXPECT_STREQ(" + G", text) << "a closed group";
  u32 line = 0;
  // Revealing the register opens its parent group, which turns the mark of node 1 from + to -.
  IoRevealNode(2, &line);
  IoFormatTreeLine(1, text, sizeof text, 0, false);
  EXPECT_STREQ(" - G", text);
  IoFormatTreeLine(2, text, sizeof text, 0, false);
  EXPECT_STREQ("    *R", text) << "depth 1, help mark";
  IoFormatTreeLine(2, text, sizeof text, 0, true);
  EXPECT_STREQ("    *Register", text) << "titles";
  // The group is still open here, so the + comes from the line kind and not from its state.
  IoFormatTreeLine(1, text, sizeof text, 1, false);
  EXPECT_STREQ(" + G", text) << "a member line: always closed";
  IoFormatTreeLine(1, text, sizeof text, 2, false);
  EXPECT_STREQ("   G", text) << "the heading: no mark";
  IoFormatTreeLine(9999, text, sizeof text, 0, false);
  EXPECT_STREQ("", text) << "no record";
}

TEST_F(IoTreeLine, EveryLineIsClippedToTheBuffer) {
  LoadNested();
  u32 deepest = 0;
  // No break: the highest id deeper than 50 wins, giving a line with a long indent.
  for (u32 id = 1; id <= IoNodeHighId; ++id)
    if (const IoNode* n = IoNodeRecord(id); n && n->depth > 50) deepest = id;
  ASSERT_NE(0u, deepest);
  u32 line = 0;
  IoRevealNode(deepest, &line);
  for (u32 size : {1u, 2u, 3u, 5u, 8u, 64u, 130u}) {
    // Eight # bytes behind the allowed size expose an overrun; at size 1 only the terminator fits.
    std::string buffer(size + 8, '#');
    IoFormatTreeLine(deepest, buffer.data(), size, 0, false);
    EXPECT_LT(std::strlen(buffer.c_str()), size) << size;
    EXPECT_EQ(std::string(8, '#'), buffer.substr(size)) << "nothing past the buffer, size " << size;
  }
}

}  // namespace
