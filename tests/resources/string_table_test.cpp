// The string table: every text converts to code page 932 and back, known ids
// give their exact bytes, and any other id gives "".
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "resources/cp932.h"
#include "resources/string_table.h"
#include "resources/string_table_data.h"

namespace {

TEST(StringTable, EveryTextConvertsToCp932) {
  EXPECT_TRUE(InitStringTable());
  EXPECT_TRUE(InitStringTable());  // a second call gives the same answer
  ASSERT_GT(kStringTableSize, 0);
  for (int i = 0; i < kStringTableSize; ++i) {
    const StringTableEntry& e = kStringTableEntries[i];
    std::string out;
    EXPECT_TRUE(Utf8ToCp932(e.utf8, out)) << "resource " << e.id << " has no code page 932 form";
    EXPECT_EQ(out, ResString(e.id)) << "resource " << e.id;
    EXPECT_NE(std::string(e.utf8), "") << "resource " << e.id << " is empty";
  }
}

TEST(StringTable, EveryTextRoundTripsToTheSameUtf8) {
  for (int i = 0; i < kStringTableSize; ++i) {
    const StringTableEntry& e = kStringTableEntries[i];
    std::string back;
    EXPECT_TRUE(Cp932ToUtf8(ResString(e.id), back)) << "resource " << e.id;
    EXPECT_EQ(back, e.utf8) << "resource " << e.id;
    EXPECT_STREQ(ResStringUtf8(e.id), e.utf8);
  }
}

// Texts are converted as they are first asked for, from any thread: each
// comes out as the whole table's conversion gives it, and a text handed out
// stays where it is while the rest converts.
TEST(StringTable, TextsConvertOnFirstUseAndStayWhereTheyAre) {
  const int early[] = {1, 710, 723, 2390};  // Japanese, ASCII, half-width katakana, a line feed inside
  std::vector<const char*> handed;
  std::vector<std::string> bytes;
  for (int id : early) {
    handed.push_back(ResString(id));
    bytes.push_back(handed.back());
  }
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &mismatches] {
      for (int i = 0; i < kStringTableSize; ++i) {
        const StringTableEntry& e = kStringTableEntries[(i * 7 + t * 97) % kStringTableSize];
        std::string want;
        Utf8ToCp932(e.utf8, want);
        if (want != ResString(e.id)) ++mismatches[t];
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  EXPECT_TRUE(InitStringTable());
  for (size_t i = 0; i < handed.size(); ++i) {
    EXPECT_EQ(ResString(early[i]), handed[i]) << "resource " << early[i];
    EXPECT_EQ(std::string(handed[i]), bytes[i]) << "resource " << early[i];
  }
}

TEST(StringTable, IdsAreSortedAndUnique) {
  for (int i = 1; i < kStringTableSize; ++i)
    EXPECT_LT(kStringTableEntries[i - 1].id, kStringTableEntries[i].id) << "at index " << i;
  EXPECT_GE(kStringTableEntries[0].id, 1);
  EXPECT_LE(kStringTableEntries[kStringTableSize - 1].id, 65535);
}

struct KnownText {
  int id;
  const char* cp932;
};

TEST(StringTable, KnownIdsGiveExactCp932Bytes) {
  const KnownText cases[] = {
      // message 0: a console message, line feed and blank first
      {1, "\n \x83\x41\x83\x68\x83\x8c\x83\x58\x8e\x77\x92\xe8\x82\xaa\x8c\xeb\x82\xe8\x82\xc5\x82\xb7"},
      // message 10: full-width blank and braces
      {11, "\n \x83\x7d\x83\x4e\x83\x8d\x92\xe8\x8b\x60\x82\xaa\x90\xb3\x82\xb5\x82\xad\x8f\x49\x97\xb9\x82\xb5"
           "\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x40\x81\x6f\x81\x40\x81\x70"},
      // message 108: a status text, no line feed; full-width slashes
      {109, "\x83\x6f\x83\x58\x81\x5e\x83\x41\x83\x68\x83\x8c\x83\x58\x81\x5e\x83\x7d\x83\x62\x83\x76\x83\x47"
            "\x83\x89\x81\x5b"},
      // status string with half-width katakana (one byte each)
      {723, "\xb2\xdd\xbd\xcd\xdf\xb8\xc4\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1"},
      {728, "\x8c\xbb\x8d\xdd\x8e\x67\x97\x70\x82\xc5\x82\xab\x82\xc8\x82\xa2\x83\x52\x83\x7d\x83\x93\x83\x68"
            "\x82\xc5\x82\xb7"},
      // plain ASCII stays as it is, trailing blank included
      {710, "1:Zoom 4:Search "},
      {729, "win3_syscmd Error"},
      {612, "Code Window"},
      // an escaped line feed inside a text
      {2390, "\x8a\xc2\x8b\xab\x90\xdd\x92\xe8\x82\xcc\x82\xbd\x82\xdf" "KESTRAM"
             "\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\n\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7"
             "\x82\xa9"},
      // escaped tab in a menu text
      {1001, "\xb1\xbe\xdd\xcc\xde\xd7(&A)\tF3"},
      // the I/O definition reader's first error (1382 + code)
      {1383, "I/O\x92\xe8\x8b\x60\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc"
             "\x82\xb9\x82\xf1"},
  };
  for (const KnownText& c : cases) EXPECT_EQ(std::string(ResString(c.id)), c.cp932) << "resource " << c.id;
}

TEST(StringTable, CoreMessageIsResourceOneHigher) {
  const int messages[] = {0, 1, 2, 34, 45, 108, 110, 125, 799, 807, 808};
  for (int n : messages) {
    EXPECT_STREQ(CoreMessage(n), ResString(n + 1)) << "message " << n;
    EXPECT_STRNE(CoreMessage(n), "") << "message " << n;
  }
}

// Core messages are printed in the command area and begin with a line feed
// and a blank; only these few are status texts, prompts or text printed
// behind other output.
TEST(StringTable, ConsoleMessagesBeginWithLineFeedAndBlank) {
  const int not_console[] = {26, 67, 90, 109, 111};  // resources, i.e. message + 1
  for (int i = 0; i < kStringTableSize; ++i) {
    const StringTableEntry& e = kStringTableEntries[i];
    if (e.id >= 400) break;  // beyond the core's console messages
    bool exempt = false;
    for (int id : not_console) exempt = exempt || id == e.id;
    std::string text = e.utf8;
    if (exempt) {
      EXPECT_NE(text[0], '\n') << "resource " << e.id;
    } else {
      EXPECT_EQ(text[0], '\n') << "resource " << e.id << " (message " << e.id - 1 << ")";
    }
  }
}

TEST(StringTable, UnknownIdsGiveEmptyText) {
  const int ids[] = {INT_MIN, -65535, -1, 0, 8, 957, 731, 65535, 65536, 70000, INT_MAX};
  for (int id : ids) {
    EXPECT_STREQ(ResString(id), "") << "resource " << id;
    EXPECT_STREQ(ResStringUtf8(id), "") << "resource " << id;
  }
  EXPECT_STREQ(CoreMessage(-1), "");  // message -1 is the emulator's own text, not a resource
  EXPECT_STREQ(CoreMessage(INT_MIN), "");
  EXPECT_STREQ(CoreMessage(INT_MAX), "");
  EXPECT_STREQ(CoreMessage(65535), "");
}

// Ids that the program computes from a base and an index: every one of them
// must be in the table, or a window, legend or status would come up empty.
TEST(StringTable, ComputedIdsAreAllPresent) {
  struct Range {
    int first, last;
    const char* what;
  };
  const Range ranges[] = {
      {700, 714, "function-key legends 700 + n"},
      {721, 730, "status strings 721 + value"},
      {600, 615, "project-file window keys"},
      {625, 628, "project-file setting keys"},
      {550, 564, "colour dialog entries"},
      {1027, 1035, "range trigger conditions"},
      {1383, 1388, "I/O definition errors 1382 + code"},
      {800, 803, "target failure texts"},
      {808, 809, "run failure texts"},
  };
  for (const Range& r : ranges)
    for (int id = r.first; id <= r.last; ++id) EXPECT_STRNE(ResStringUtf8(id), "") << r.what << ": " << id;

  // Every command that can sit on tool bar 1 has a list name (1000 + id)
  // and a hint (id) made of a long text, a line feed and a short text.
  const int catalogue[] = {406, 407, 411, 413, 414, 415, 416, 422, 423, 419, 420, 400, 403, 482,
                           483, 447, 424, 425, 426, 24361, 24362, 409, 410, 402, 405, 445, 486, 24310};
  for (int cmd : catalogue) {
    EXPECT_STRNE(ResStringUtf8(1000 + cmd), "") << "list name of command " << cmd;
    std::string hint = ResStringUtf8(cmd);
    size_t lf = hint.find('\n');
    ASSERT_NE(lf, std::string::npos) << "hint of command " << cmd;
    EXPECT_GT(lf, 0u) << "hint of command " << cmd;
    EXPECT_LT(lf + 1, hint.size()) << "hint of command " << cmd;
  }
}

TEST(StringTable, ConversionFailureIsReportedWithTheFirstBadId) {
  const StringTableEntry entries[] = {
      {1, "\xe3\x81\x82", false},      // あ
      {2, "\xf0\x9f\x98\x80", false},  // an emoji: no code page 932 form
      {3, "ok", false},
      {4, "\xe2\x82\xac", false},  // euro sign: not in code page 932 either
  };
  std::vector<std::string> out;
  int failed = 0;
  EXPECT_FALSE(ConvertStringTable(entries, 4, out, &failed));
  EXPECT_EQ(failed, 2);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], "\x82\xa0");
  EXPECT_EQ(out[1], "");
  EXPECT_EQ(out[2], "ok");
  EXPECT_EQ(out[3], "");

  failed = 0;
  EXPECT_TRUE(ConvertStringTable(entries, 1, out, &failed));
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(ConvertStringTable(entries, 0, out, nullptr));
  EXPECT_TRUE(out.empty());
}

TEST(Cp932, RejectsMalformedInput) {
  std::string out;
  EXPECT_FALSE(Utf8ToCp932("\xe3\x81", out));      // truncated sequence
  EXPECT_FALSE(Utf8ToCp932("a\xff" "b", out));     // not UTF-8 at all
  EXPECT_FALSE(Cp932ToUtf8("\x82", out));          // lead byte without its trail byte
  EXPECT_FALSE(Cp932ToUtf8("\x82\x20", out));      // invalid trail byte
  EXPECT_TRUE(Utf8ToCp932("", out));
  EXPECT_EQ(out, "");
}

TEST(Cp932, ConvertsTextsLongerThanOneBuffer) {
  std::string utf8, expect;
  for (int i = 0; i < 1000; ++i) {
    utf8 += "\xe3\x81\x82" "A\xef\xbd\xb1";  // あ, A, half-width ｱ
    expect += "\x82\xa0" "A\xb1";
  }
  std::string cp932, back;
  ASSERT_TRUE(Utf8ToCp932(utf8, cp932));
  EXPECT_EQ(cp932, expect);
  ASSERT_TRUE(Cp932ToUtf8(cp932, back));
  EXPECT_EQ(back, utf8);
}

}  // namespace
