// E in every size: value lists, the interactive entry, the Memory window's
// data entry through the bridge, against the simulated target.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/runtime/core_status.h"
#include "core/session/exec_gui_request.h"
#include "core/memory/memory_dump.h"
#include "core/memory/memory_entry.h"
#include "tests/support/memory_command_support.h"

namespace {
using memtest::kBadAddress;
using memtest::kBadData;
using memtest::kMapError;
using memtest::kVerify;

class MemoryEntry : public memtest::MemoryCommands {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    LoadLetters(0x1000, 32);
    Load(0x2000, std::vector<u8>(32, 0xEE));
    Load(0x3000, {0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
  }
  // Types the lines of an interactive entry; returns the rows from the
  // command's echo on.
  std::string Session(const std::vector<std::string>& lines) {
    driver.TypeLine(lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) driver.TypeLine(lines[i]);
    return RowsAfterEcho(lines[0]);
  }
};

TEST_F(MemoryEntry, ValueListsInEachSize) {
  struct Case {
    const char* command;
    std::vector<u8> bytes;  // at 0x2000
  } cases[] = {
      {"EB 2000,1,2,3", {1, 2, 3, 0xEE}},
      {"EB 2000,FF 7F 80", {0xFF, 0x7F, 0x80, 0xEE}},
      {"EB 2000,'AB'", {0x41, 0x42, 0xEE}},
      {"EB 2000,1FF", {0xFF, 0xEE}},  // cut to the size
      {"EW 2000,1234,5678", {0x34, 0x12, 0x78, 0x56, 0xEE}},
      {"ED 2000,12345678", {0x78, 0x56, 0x34, 0x12, 0xEE}},
      {"ES 2000,1.5", {0x00, 0x00, 0xC0, 0x3F, 0xEE}},
      {"ES 2000,-2", {0x00, 0x00, 0x00, 0xC0, 0xEE}},
      {"EL 2000,1.0", {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0xEE}},
      {"EL 2000,-2.5", {0, 0, 0, 0, 0, 0, 0x04, 0xC0, 0xEE}},
      {"ET 2000,1.5", {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F, 0xEE}},
      {"ET 2000,-1", {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xBF, 0xEE}},
  };
  for (const Case& c : cases) {
    Load(0x2000, std::vector<u8>(16, 0xEE));
    EXPECT_EQ("", Run(c.command)) << c.command;
    EXPECT_EQ(c.bytes, Bytes(0x2000, static_cast<u32>(c.bytes.size()))) << c.command;
  }
  // A change asks the front end to refresh its data windows.
  driver.requests.clear();
  Run("EB 2000,1");
  std::vector<u16> codes = driver.RequestCodes();
  EXPECT_EQ(1, std::count(codes.begin(), codes.end(), RequestRefreshAll));
  // Without an address the entry goes on behind the last one.
  Run("EB 2000,1,2");
  EXPECT_EQ("", Run("EB ,3"));
  EXPECT_EQ((std::vector<u8>{1, 2, 3}), Bytes(0x2000, 3));
  EXPECT_EQ(0x2003u, EnterAddress);
}

TEST_F(MemoryEntry, ValueListLimitsAndErrors) {
  // Sixteen values fit; a seventeenth refuses the whole list.
  EXPECT_EQ("", Run("EB 2000,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10"));
  EXPECT_EQ(0x10, Bytes(0x200F, 1)[0]);
  Load(0x2000, std::vector<u8>(32, 0xEE));
  EXPECT_EQ(kBadData, Run("EB 2000,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10,11"));
  EXPECT_EQ(kBadData, Run("EW 2000,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10,11"));
  EXPECT_EQ(kBadData, Run("EB 2000,'0123456789ABCDEFG'"));
  // An open quote already fails the line's split.
  EXPECT_EQ(memtest::kBadFormat, Run("EB 2000,'AB"));
  EXPECT_EQ(kBadData, Run("EB 2000,1,zz"));
  EXPECT_EQ(kBadData, Run("ES 2000,1.5x"));
  EXPECT_EQ(std::vector<u8>(32, 0xEE), Bytes(0x2000, 32));
  EXPECT_EQ(kBadAddress, Run("EB zz,1"));
  EXPECT_EQ(kBadAddress, Run("EB 2000 1"));
  EXPECT_EQ(kMapError, Run("EB 40000,1"));
  // Mapped, but the emulator cannot write there: the read-back differs.
  EXPECT_EQ(kVerify, Run("EB 100000,1,2"));
}

TEST_F(MemoryEntry, InteractiveBytes) {
  EXPECT_EQ(
      "address  asc oct  dec hex data\n"
      "00001000 'A' 101   65 41\n"
      "00001001 'B' 102   66 42  5A\n"
      "00001002 'C' 103   67 43  -\n"
      "00001001 'Z' 132   90 5A  /1000\n"
      "00001000 'A' 101   65 41  -\n"
      "00000FFF '.' 377   -1 FF  .",
      Session({"EB 1000", "", "5A", "-", "/1000", "-", "."}));
  EXPECT_EQ(0x5A, Bytes(0x1001, 1)[0]);
  EXPECT_EQ(0xFFFu, EnterAddress);
}

TEST_F(MemoryEntry, InteractiveSizesShowTheirColumns) {
  EXPECT_EQ(
      "address   asc   oct    dec  hex   data\n"
      "00001000 'BA' 041101  16961 4241  1,2\n"
      "00001004 'FE' 043105  17989 4645  .",
      Session({"EW 1000", "1,2", "."}));
  EXPECT_EQ((std::vector<u8>{1, 0, 2, 0}), Bytes(0x1000, 4));
  EXPECT_EQ(
      "address    asc      oct         dec       hex       data\n"
      "00001008 'LKJI' 11422645111  1280002633 4C4B4A49  .",
      Session({"ED 1008", "."}));
  EXPECT_EQ(
      "address         float            data\n"
      "00003000      1.500000e+00  -0.25\n"
      "00003004      0.000000e+00  .",
      Session({"ES 3000", "-0.25", "."}));
  EXPECT_EQ((std::vector<u8>{0, 0, 0x80, 0xBE}), Bytes(0x3000, 4));
  EXPECT_EQ(
      "address               float                data\n"
      "00003008      1.000000000000000e+000  .",
      Session({"EL 3008", "."}));
  // A bad line reports and the entry goes on at the same address.
  EXPECT_EQ(std::string("address  asc oct  dec hex data\n"
                        "00001010 'Q' 121   81 51  zz\n") +
                kBadData +
                "\n"
                "00001010 'Q' 121   81 51  /zz\n" +
                kBadAddress +
                "\n"
                "00001010 'Q' 121   81 51  .",
            Session({"EB 1010", "zz", "/zz", "."}));
}

TEST_F(MemoryEntry, MemoryWindowDataEntry) {
  MemoryView view{0x2000, 0, 0, 0, 0, 1, 0, 1};
  auto& request = *reinterpret_cast<ChangeMemoryRequest*>(CoreRequestBlock.params.bytes);
  request = {0x2000, 16, 0, &view, 0};
  EXPECT_EQ(0, ExecGuiRequest("1234 ABCD", ServiceChangeMemory));
  EXPECT_EQ(4u, request.bytesWritten);
  EXPECT_EQ((std::vector<u8>{0x34, 0x12, 0xCD, 0xAB, 0xEE}), Bytes(0x2000, 5));
  // Decimal radix, long floats.
  view.sizeIndex = 0;
  request = {0x2000, 10, 0, &view, 0};
  EXPECT_EQ(0, ExecGuiRequest("10,255", ServiceChangeMemory));
  EXPECT_EQ((std::vector<u8>{10, 255}), Bytes(0x2000, 2));
  view.sizeIndex = 4;
  request = {0x2008, 16, 0, &view, 0};
  EXPECT_EQ(0, ExecGuiRequest("1.0", ServiceChangeMemory));
  EXPECT_EQ(8u, request.bytesWritten);
  EXPECT_EQ((std::vector<u8>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}), Bytes(0x2008, 8));
  // A bad list writes nothing and fails with the data error's status.
  request = {0x2010, 16, 0, &view, 0};
  EXPECT_EQ(1, ExecGuiRequest("zz", ServiceChangeMemory));
  view.sizeIndex = 0;
  request = {0x2010, 16, 0, &view, 0};
  EXPECT_EQ(1, ExecGuiRequest("1 zz", ServiceChangeMemory));
  EXPECT_EQ(1, ExecGuiRequest("'AB", ServiceChangeMemory));
  EXPECT_EQ((std::vector<u8>{0xEE}), Bytes(0x2010, 1));
  EXPECT_EQ(0, ExecGuiRequest("'AB'", ServiceChangeMemory));
  EXPECT_EQ((std::vector<u8>{0x41, 0x42, 0xEE}), Bytes(0x2010, 3));
}

// The window's entry refuses a value wider than its item (E cuts it): the
// list is written only when every value fits, unsigned or signed.
TEST_F(MemoryEntry, MemoryWindowEntryRefusesValuesThatDoNotFit) {
  struct Case {
    u32 sizeIndex;  // 0 byte, 1 halfword, 2 word
    u16 radix;
    const char* text;
    int result;
    std::vector<u8> bytes;  // at 0x2000
  } cases[] = {
      {0, 16, "1FF", 1, {0xEE, 0xEE}},
      {0, 16, "1 100", 1, {0xEE, 0xEE}},  // nothing of a refused list is written
      {0, 16, "FF", 0, {0xFF, 0xEE}},
      {0, 16, "-1", 0, {0xFF, 0xEE}},
      {0, 16, "-80", 0, {0x80, 0xEE}},
      {0, 16, "-81", 1, {0xEE, 0xEE}},
      {0, 10, "256", 1, {0xEE, 0xEE}},
      {0, 10, "255", 0, {0xFF, 0xEE}},
      {1, 16, "10000", 1, {0xEE, 0xEE, 0xEE}},
      {1, 16, "FFFF", 0, {0xFF, 0xFF, 0xEE}},
      {1, 16, "-8000", 0, {0x00, 0x80, 0xEE}},
      {2, 16, "FFFFFFFF", 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xEE}},
  };
  auto& request = *reinterpret_cast<ChangeMemoryRequest*>(CoreRequestBlock.params.bytes);
  for (const Case& c : cases) {
    Load(0x2000, std::vector<u8>(8, 0xEE));
    MemoryView view{0x2000, 0, 0, 0, 0, c.sizeIndex, 0, 1};
    request = {0x2000, c.radix, 0, &view, 0};
    CoreStatusWord = 0;
    EXPECT_EQ(c.result, ExecGuiRequest(c.text, ServiceChangeMemory)) << c.text;
    EXPECT_EQ(c.bytes, Bytes(0x2000, static_cast<u32>(c.bytes.size()))) << c.text;
    if (c.result) {
      EXPECT_EQ(2, CoreStatusWord) << c.text;  // "データ指定が誤りです"
    }
  }
  CoreStatusWord = 0;
  // The E command keeps cutting a value to its size.
  Load(0x2000, std::vector<u8>(2, 0xEE));
  EXPECT_EQ("", Run("EB 2000,1FF"));
  EXPECT_EQ((std::vector<u8>{0xFF, 0xEE}), Bytes(0x2000, 2));
}

}  // namespace
