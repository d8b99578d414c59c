// The I/O database: the tree's visible lines, revealing, opening and closing
// groups, records in reused pages, ids beyond the records, and the save and
// restore around the store's reload with their failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/page_memory.h"
#include "tests/iowindow/db/io_test_support.h"

namespace {

using iotest::IoDefinition;
using iotest::NodeName;

// Three levels: G1 { G2 { R3 }, R2 }, R1.
const std::vector<std::string> kNested = {
    "$G1 : \"group one\" = {",
    "  $G2 : \"group two\" = {",
    "    R3 : \"three\" = { size byte; }, { flag (0) \"F\" = 0:\"a\", 1:\"b\"; };",
    "  };",
    "  R2 : \"two\" = {}, {};",
    "};",
    "R1 : \"one\" = {}, {};",
};

class IoTree : public IoDefinition {
 protected:
  u16 IdOf(const std::string& name) {
    for (u32 id = 1; IoNodeRecord(id); ++id)
      if (NodeName(id) == name) return static_cast<u16>(id);
    return 0;
  }
  std::vector<std::string> Visible() {
    std::vector<std::string> names;
    for (u32 line = 1, count = IoVisibleLineCount(); line <= count; ++line) names.push_back(NodeName(IoNodeAtLine(line)));
    return names;
  }
};

TEST_F(IoTree, RevealExpandAndCollapse) {
  ASSERT_EQ(Load(kNested), 2u);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"G1", "R1"}));
  EXPECT_EQ(+IoNodeRecord(IdOf("R3"))->depth, 2);
  u32 line = 0;
  EXPECT_EQ(IoRevealNode(IdOf("R3"), &line), 5u);
  EXPECT_EQ(line, 3u);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"G1", "G2", "R3", "R2", "R1"}));
  // revealing node 0 or an id that is no record changes nothing
  for (u32 id : {0u, 99u, 0x12345u}) {
    EXPECT_EQ(IoRevealNode(id, &line), 5u);
    EXPECT_EQ(line, 0u);
  }
  // closing and opening a group gives the same count back
  EXPECT_EQ(IoCollapseLine(1), 2u);
  EXPECT_EQ(IoExpandLine(1), 5u);
  EXPECT_EQ(IoCollapseLine(2), 4u);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"G1", "G2", "R2", "R1"}));
  EXPECT_EQ(IoNodeAtLine(0), 0);
  EXPECT_EQ(IoNodeAtLine(5), 0);
  EXPECT_EQ(IoParentNode(IdOf("R2")), IdOf("G1"));
  EXPECT_EQ(IoParentNode(IdOf("R1")), 0);
  EXPECT_EQ(IoNodeHighId, IdOf("R1"));
  EXPECT_EQ(IoParseEntryDetails(1), -1) << "a group has no second pass";
  EXPECT_EQ(IoErrorState().code, IoErrInternal);
}

TEST_F(IoTree, RecordsInReusedPagesStartClean) {
  // the first load fills node and field slots; the second, in the same
  // pages, must not see any of it
  ASSERT_EQ(Load({"$G : \"g\" = { A : \"a\" = { address 0x123; size long; valid 1, 2; }, {",
                  " value (3) \"V\" = put:[%x], get:[H:3-3]; help = \"h\"; }; help = \"x\"; };"}),
            1u);
  ASSERT_EQ(IoParseEntryDetails(2, true), 0);
  ASSERT_EQ(Load({"B : \"b\" = {}, { flag (0) \"F\" = 0:\"z\"; };", "C : \"c\" = {}, {};"}), 2u);
  const IoNode* b = IoNodeRecord(1);
  EXPECT_EQ(+b->flags, 0);
  EXPECT_EQ(+b->address, 0u);
  EXPECT_EQ(+b->width, 0);
  EXPECT_EQ(+b->firstChild, 0);
  EXPECT_EQ(+b->helpPosition, 0u);
  EXPECT_EQ(+b->collapsed, 1);
  ASSERT_EQ(IoParseEntryDetails(1), 0);
  const IoField* f = IoFieldRecord(0);
  EXPECT_EQ(+f->helpPosition, 0u);
  EXPECT_EQ(+f->putFormat, 0u);
  EXPECT_EQ(+f->getFormat, 0u);
  EXPECT_EQ(IoFieldRecord(1), nullptr);
  EXPECT_EQ(IoValueRecord(1), nullptr);
  EXPECT_EQ(IoNodeRecord(3), nullptr) << "ids beyond the loaded nodes hold no record";
  EXPECT_EQ(IoNodeRecord(0), nullptr);
  EXPECT_EQ(IoNodeRecord(0xFFFF), nullptr);
  char text[8];
  IoPoolString(0x000F0000, text, sizeof text);
  EXPECT_STREQ(text, "") << "a handle outside the pool";
}

TEST_F(IoTree, AReloadKeepsTreeSelectionAndStateElseDiscardsCleanly) {
  ASSERT_EQ(Load(kNested), 2u);
  u32 line = 0;
  IoRevealNode(IdOf("R3"), &line);
  ASSERT_EQ(IoParseEntryDetails(line), 0);
  const u32 generation = StoreGeneration;
  // a program load: the store's pages are freed and cut anew
  ReloadDebugInfoStore();
  EXPECT_NE(StoreGeneration, generation);
  EXPECT_TRUE(IoDatabaseReady());
  EXPECT_EQ(IoErrorState().code, 0);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"G1", "G2", "R3", "R2", "R1"}));
  ASSERT_NE(IoFieldRecord(0), nullptr);
  EXPECT_EQ(iotest::PoolUtf8(IoFieldRecord(0)->name), "F");
  EXPECT_EQ(IoValueCount(), 2u);
  EXPECT_EQ(IoParseEntryDetails(line), 0) << "the temporary file is still there";

  // restoring finds no page: the database is dropped, not left on freed pages
  IoPageAllocator = [] { return static_cast<u8*>(nullptr); };
  ReloadDebugInfoStore();
  IoPageAllocator = AllocPage;
  EXPECT_FALSE(IoDatabaseReady());
  EXPECT_EQ(IoErrorState().code, IoErrDiscarded);
  EXPECT_EQ(IoVisibleLineCount(), 0u);
  EXPECT_EQ(IoNodeRecord(1), nullptr);
  EXPECT_EQ(IoFieldRecord(0), nullptr);
  EXPECT_EQ(IoParseEntryDetails(1), -1);

  // saving finds no memory: the same
  ASSERT_EQ(Load(kNested), 2u);
  IoSaveBufferAllocator = [](u32) { return static_cast<void*>(nullptr); };
  ReloadDebugInfoStore();
  IoSaveBufferAllocator = [](u32 bytes) { return std::malloc(bytes); };
  EXPECT_FALSE(IoDatabaseReady());
  EXPECT_EQ(IoErrorState().code, IoErrDiscarded);
  EXPECT_EQ(IoNodeRecord(1), nullptr);

  // a reset that is no reload (KILL *, a failed load) frees the pages too
  ASSERT_EQ(Load(kNested), 2u);
  ResetDebugInfoStore();
  EXPECT_EQ(IoVisibleLineCount(), 0u);
  EXPECT_EQ(IoNodeRecord(1), nullptr);
  EXPECT_EQ(IoErrorState().code, IoErrDiscarded);
  // and the next load works in the new pages
  EXPECT_EQ(Load(kNested), 2u);
}

TEST_F(IoTree, FullTablesFailTheLoad) {
  // more nodes than the pages hold
  std::vector<std::string> lines;
  for (int i = 0; i < 8200; ++i) lines.push_back("R" + std::to_string(i) + " : \"r\" = {}, {};");
  EXPECT_EQ(Load(lines), 0u);
  EXPECT_EQ(IoErrorState().code, IoErrTableFull);
  EXPECT_EQ(IoNodeRecord(1), nullptr);
  EXPECT_EQ(IoVisibleLineCount(), 0u);
  // no page to be had
  IoPageAllocator = [] { return static_cast<u8*>(nullptr); };
  EXPECT_EQ(Load(kNested), 0u);
  IoPageAllocator = AllocPage;
  EXPECT_EQ(IoErrorState().code, IoErrTableFull);
  // groups nested beyond the limit
  std::vector<std::string> deep;
  for (int i = 0; i < 70; ++i) deep.push_back("$G" + std::to_string(i) + " : \"g\" = {");
  deep.push_back("R : \"r\" = {}, {};");
  for (int i = 0; i < 70; ++i) deep.push_back("};");
  EXPECT_EQ(Load(deep), 0u);
  EXPECT_EQ(IoErrorState().code, IoErrNestingTooDeep);
}

}  // namespace
