// RD and WR against the simulated target: round trips through every
// format, GNU objcopy's files, bad records, the memory map and the files
// left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/console/user_break.h"
#include "core/memory/transfer_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/key_test_support.h"
#include "tests/platform/emulator/elf_image.h"
#include "tests/support/memory_command_support.h"

namespace {
using memtest::kBadFormat;
using memtest::kMapError;

constexpr char kChecksum[] = " チェックサム エラー";
constexpr char kNoEnd[] = " ファイル フォーマットが不正です";
constexpr char kNoFile[] = " 指定ファイルがありません";
constexpr char kCannotCreate[] = " ファイルがクリエートできません";
constexpr char kDiskFull[] = " ディスクがいっぱいです";
constexpr u32 kRam = 0xFF9000;

class Transfer : public memtest::MemoryCommands {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    Load(kRam, std::vector<u8>(0x2000, 0xEE));
  }
  std::string Path(const std::string& name) { return directory_ + "/" + name; }
  std::string Contents(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The last printed row (the end word of the transfer, or its message).
  std::string LastRow(const std::string& line) {
    std::string out = Run(line);
    size_t n = out.rfind('\n');
    return n == std::string::npos ? out : out.substr(n + 1);
  }
  static std::vector<u8> Pattern(u32 count) {
    std::vector<u8> bytes;
    for (u32 i = 0; i < count; ++i) bytes.push_back(static_cast<u8>(i * 37 + 11));
    return bytes;
  }
};

// WR then RD gives back every byte, and nothing past the range is written
// (the last S-record and Intel HEX record hold only the range's bytes).
TEST_F(Transfer, WriteThenReadRoundTripsEveryFormat) {
  struct Case {
    const char* file;
    const char* readTail;  // what RD needs behind the name
  };
  const Case cases[] = {{"image.s", ""}, {"image.MX", ""}, {"image.hex", ""}, {"image.bin", ",FF9003"}, {"image", ",FF9003"}};
  const std::vector<u8> data = Pattern(0x1234);
  for (const Case& c : cases) {
    Load(kRam, std::vector<u8>(0x2000, 0xEE));
    Load(kRam + 3, data);
    EXPECT_EQ("Complete: 00FF9003-00FFA236", LastRow("WR " + Path(c.file) + ",FF9003,FFA236")) << c.file;
    Load(kRam, std::vector<u8>(0x2000, 0x55));
    EXPECT_EQ("Complete: 00FF9003-00FFA236", LastRow("RD " + Path(c.file) + c.readTail)) << c.file;
    EXPECT_EQ(data, Bytes(kRam + 3, 0x1234)) << c.file;
    EXPECT_EQ(std::vector<u8>(16, 0x55), Bytes(kRam + 3 + 0x1234, 16)) << c.file;
    EXPECT_EQ(std::vector<u8>(3, 0x55), Bytes(kRam, 3)) << c.file;
  }
  EXPECT_EQ(0x1234u, Contents("image.bin").size());
}

TEST_F(Transfer, SRecordTextAndOffset) {
  Load(kRam, Pattern(40));
  Run("WR " + Path("forty.s") + ",FF9000,FF9027,FF0000");
  // 32 bytes, then a record of the 8 that remain, then the end record.
  const std::string text = Contents("forty.s");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(3u, lines.size()) << text;
  EXPECT_EQ("S325000090000B30557A9FC4E90E33587DA2C7EC11365B80A5CAEF14395E83A8CDF2173C61863A\r", lines[0]);
  EXPECT_EQ("S30D00009020ABD0F51A3F6489AEDE\r", lines[1]);
  EXPECT_EQ("S70500000000FA\r", lines[2]);
  // Read back with the same offset: the bytes return to where they came from.
  Load(kRam, std::vector<u8>(64, 0));
  EXPECT_EQ("Complete: 00FF9000-00FF9027", LastRow("RD " + Path("forty.s") + ",FF0000"));
  EXPECT_EQ(Pattern(40), Bytes(kRam, 40));
}

// GNU objcopy's S-records (its extension is none of ours: found by the
// content) and Intel HEX of a GCC program load the bytes of the ELF file.
TEST_F(Transfer, ObjcopyFilesLoadTheProgramsBytes) {
  const std::string fixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/v850/";
  ElfImage elf;
  std::string error;
  ASSERT_TRUE(elf.LoadFile(fixtures + "crc32_v850e_O2.elf", &error)) << error;
  const ElfSegment& rom = elf.segments.at(0);
  ASSERT_EQ(0u, rom.addr);
  for (const char* file : {"crc32_v850e_O2.srec", "crc32_v850e_O2.hex"}) {
    Load(0, std::vector<u8>(0x400, 0xEE));
    std::string out = Run(std::string("RD ") + fixtures + file);
    EXPECT_NE(std::string::npos, out.find("Complete: 00000000-")) << file << "\n" << out;
    EXPECT_EQ(rom.bytes, Bytes(0, static_cast<u32>(rom.bytes.size()))) << file;
  }
}

// A bad record ends the reading with its message: the records before it
// are in memory, nothing after it is.
TEST_F(Transfer, BadRecordsStopTheReading) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;  // after a good record at FF9000 (4 bytes 11 22 33 44)
    const char* message;
  };
  const char* const s1 = "S30900FF900011223344BD\r\n";
  const char* const h1 = ":0200000400FFFB\r\n:0490000011223344C2\r\n";
  const Case cases[] = {
      {"checksum", "a.s", "S30900FF9010556677880D\r\nS70500000000FA\r\n", kChecksum},
      {"bad digit", "a.s", "S30900FF90105566778G5D\r\nS70500000000FA\r\n", kChecksum},
      {"short count", "a.s", "S30400FF90\r\nS30900FF9010556677885D\r\nS70500000000FA\r\n", kChecksum},
      {"count of the address only", "a.s", "S1020000FD\r\nS70500000000FA\r\n", kChecksum},
      {"refused type", "a.s", "S40900FF9010556677885D\r\nS70500000000FA\r\n", kChecksum},
      {"no type digit", "a.s", "SX0900FF9010556677885D\r\n", kChecksum},
      {"no end record", "a.s", "", kNoEnd},
      {"cut in a record", "a.s", "S30900FF901055", kNoEnd},
      {"hex checksum", "a.hex", ":0490100055667788FF\r\n:00000001FF\r\n", kChecksum},
      {"hex bad digit", "a.hex", ":04901000556677Z8A6\r\n:00000001FF\r\n", kChecksum},
      {"hex base of one byte", "a.hex", ":01000004FFFC\r\n:04901000556677885A\r\n:00000001FF\r\n", kChecksum},
      {"hex no end", "a.hex", "", kNoEnd},
  };
  for (const Case& c : cases) {
    Load(kRam, std::vector<u8>(0x40, 0xEE));
    const bool hex = std::string(c.file).ends_with(".hex");
    WriteFile(c.file, std::string(hex ? h1 : s1) + c.text);
    EXPECT_EQ(c.message, LastRow(std::string("RD ") + Path(c.file))) << c.name;
    EXPECT_EQ((std::vector<u8>{0x11, 0x22, 0x33, 0x44}), Bytes(kRam, 4)) << c.name;
    EXPECT_EQ(std::vector<u8>(0x3C, 0xEE), Bytes(kRam + 4, 0x3C)) << c.name;
  }
}

// A file that holds no data byte writes nothing and says so, instead of a
// range that reads as one byte written at its first address.
TEST_F(Transfer, AFileWithoutDataSaysNothingWasRead) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;
    const char* tail;
  };
  const Case cases[] = {
      {"empty binary", "empty.bin", "", ",FF9000"},
      {"S-records: header and end", "a.s", "S00600004844521B\r\nS9030000FC\r\n", ""},
      {"S-records: end only", "b.mx", "S70500000000FA\r\n", ""},
      {"Intel HEX: end only", "c.hex", ":00000001FF\r\n", ""},
  };
  for (const Case& c : cases) {
    Load(kRam, std::vector<u8>(0x10, 0xEE));
    Load(0, std::vector<u8>(0x10, 0xEE));
    WriteFile(c.file, c.text);
    EXPECT_EQ("No data read", LastRow(std::string("RD ") + Path(c.file) + c.tail)) << c.name;
    EXPECT_EQ(std::vector<u8>(0x10, 0xEE), Bytes(kRam, 0x10)) << c.name;
    EXPECT_EQ(std::vector<u8>(0x10, 0xEE), Bytes(0, 0x10)) << c.name;
  }
}

TEST_F(Transfer, IntelHexBaseRecords) {
  Load(0x10000, std::vector<u8>(16, 0));
  Load(0x20000, std::vector<u8>(16, 0));
  // Type 04: linear base 0x10000; type 02: segment 0x1000 * 16 = 0x10000
  // (both add: 0x20000).
  WriteFile("base.hex",
            ":020000040001F9\r\n:0400040001020304EE\r\n:020000021000EC\r\n:02000800AABB91\r\n:00000001FF\r\n");
  EXPECT_EQ("Complete: 00010004-00020009", LastRow("RD " + Path("base.hex")));
  EXPECT_EQ((std::vector<u8>{1, 2, 3, 4}), Bytes(0x10004, 4));
  EXPECT_EQ((std::vector<u8>{0xAA, 0xBB}), Bytes(0x20008, 2));
}

TEST_F(Transfer, OperandAndFileErrors) {
  WriteFile("data.bin", "\x01\x02\x03");
  const std::pair<std::string, const char*> cases[] = {
      {"RD", kBadFormat},
      {"RD " + Path("data.bin"), kBadFormat},            // binary needs an address
      {"RD " + Path("data.bin") + ",FF9000 1", kBadFormat},
      {"RD " + Path("missing.s"), kNoFile},
      {"WR " + Path("w.s") + ",FF9010,FF9010", kBadFormat},  // start must be below end
      {"WR " + Path("w.s") + ",FF9010,FF9000", kBadFormat},
      {"WR " + Path("w.s") + ",FF9000", kBadFormat},
      {"WR " + Path("w.s") + ",FF9000,FF9010,0 x", kBadFormat},
  };
  for (const auto& [line, message] : cases) EXPECT_EQ(message, LastRow(line)) << line;
  EXPECT_FALSE(std::filesystem::exists(Path("w.s")));
}

// Reading stops at the first record outside the memory map; writing stops
// at the first byte the emulator cannot read, and an earlier file of the
// name stays as it was.
TEST_F(Transfer, MemoryFaultsStopTheTransfer) {
  WriteFile("far.s", "S30900FF900011223344BD\r\nS3090050000011223344FC\r\nS30900FF901011223344AD\r\nS70500000000FA\r\n");
  EXPECT_EQ(kMapError, LastRow("RD " + Path("far.s")));
  EXPECT_EQ((std::vector<u8>{0x11, 0x22, 0x33, 0x44}), Bytes(kRam, 4));
  EXPECT_EQ(std::vector<u8>(4, 0xEE), Bytes(kRam + 0x10, 4));
  // A range outside the map, and one the map has but the chip does not.
  WriteFile("old.bin", "old");
  EXPECT_EQ(kMapError, LastRow("WR " + Path("old.bin") + ",3FF00,40100"));
  std::string emulator = LastRow("WR " + Path("old.bin") + ",100000,100100");
  EXPECT_NE(kMapError, emulator);
  EXPECT_FALSE(emulator.empty());
  EXPECT_EQ(std::string::npos, emulator.find("Complete"));
  EXPECT_EQ("old", Contents("old.bin"));
  // No partial file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(directory_))
    EXPECT_FALSE(entry.path().filename().string().starts_with("old.bin.")) << entry.path();
}

// A file that cannot be created says so, as ">file" does; a write that
// falls short (a full disk) says the disk is full. Either way an earlier
// file of the name stays as it was and no temporary file is left behind.
TEST_F(Transfer, WriteFailuresLeaveTheOldFile) {
  Load(kRam, Pattern(0x1000));
  ASSERT_EQ(0, mkdir(Path("OUT.S").c_str(), 0755));
  WriteFile("plain", "x");
  WriteFile("old.s", "old");
  const std::string before = DirectoryNames(directory_);
  const std::string cannotCreate[] = {"OUT.S", "no/such/dir/w.s", "plain/w.s"};
  for (const std::string& name : cannotCreate)
    EXPECT_EQ(kCannotCreate, LastRow("WR " + Path(name) + ",FF9000,FF9FFF")) << name;
  {
    FileSizeLimit full(1024);
    EXPECT_EQ(kDiskFull, LastRow("WR " + Path("old.s") + ",FF9000,FF9FFF"));
    EXPECT_EQ(kDiskFull, LastRow("WR " + Path("new.bin") + ",FF9000,FF9FFF"));
  }
  EXPECT_EQ("old", Contents("old.s"));
  EXPECT_EQ(before, DirectoryNames(directory_));
  rmdir(Path("OUT.S").c_str());
}

// A Japanese name (code page 932 in the core) is written under its UTF-8
// name, and nothing else stays behind.
TEST_F(Transfer, JapaneseNamesAreWritten) {
  Load(kRam, Pattern(16));
  const std::string before = DirectoryNames(directory_);
  const std::string name = Path("\x83\x65\x83\x58\x83\x67.S");  // "テスト.S" in code page 932
  // the screen shows the typed line in UTF-8
  auto lastRow = [&](const std::string& line) {
    driver.TypeLine(line);
    Settle();
    const std::string out = RowsAfterEcho(Cp932ToUtf8(line));
    return out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
  };
  EXPECT_EQ("Complete: 00FF9000-00FF90FF", lastRow("WR " + name + ",FF9000,FF90FF"));
  const std::string utf8 = "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.S";
  EXPECT_EQ('S', Contents(utf8)[0]);
  EXPECT_EQ(before.empty() ? utf8 : before + " " + utf8, DirectoryNames(directory_));
  Load(kRam, std::vector<u8>(0x100, 0xEE));
  EXPECT_EQ("Complete: 00FF9000-00FF90FF", lastRow("RD " + name));
  EXPECT_EQ(Pattern(16), Bytes(kRam, 16));
}

TEST_F(Transfer, FileNamesKeepTheirCase) {
  Load(kRam, Pattern(16));
  Run("WR " + Path("Mixed.S") + ",FF9000,FF900F");
  EXPECT_TRUE(std::filesystem::exists(Path("Mixed.S")));
  EXPECT_FALSE(std::filesystem::exists(Path("MIXED.S")));
  EXPECT_EQ('S', Contents("Mixed.S")[0]);  // the extension chose S-records without regard to case
}

// A stop asked for (Esc, Ctrl+C) cancels: RD keeps what it wrote, WR
// leaves an earlier file of the name as it was.
TEST_F(Transfer, CancelEndsTheTransfer) {
  Load(kRam, Pattern(0x100));
  ASSERT_EQ("Complete: 00FF9000-00FF90FF", LastRow("WR " + Path("c.s") + ",FF9000,FF90FF"));
  WriteFile("old.s", "old");
  UserBreakPending = 1;
  EXPECT_EQ("Cancel", LastRow("WR " + Path("old.s") + ",FF9000,FF90FF"));
  EXPECT_EQ("old", Contents("old.s"));
  Load(kRam, std::vector<u8>(0x100, 0xEE));
  UserBreakPending = 1;
  EXPECT_EQ("Cancel", LastRow("RD " + Path("c.s")));
  EXPECT_EQ(std::vector<u8>(0x100, 0xEE), Bytes(kRam, 0x100));  // stopped before the first record
}

// Without MAP lines every address is mapped, yet a record whose bytes run
// past the top of the address space is outside it: the reading stops there
// with the map error, and nothing wraps round to address 0.
class TransferWithoutMap : public Transfer {
 protected:
  void SetUp() override { ASSERT_TRUE(StartCore("")); }
};

TEST_F(TransferWithoutMap, BytesPastTheTopOfTheAddressSpaceAreRefused) {
  const struct {
    const char* file;
    const char* text;
    const char* readTail;
  } cases[] = {
      {"top.s", "S309FFFFFFFE1122334451\r\nS70500000000FA\r\n", ""},
      {"top.hex", ":02000004FFFFFC\r\n:04FFFE001122334455\r\n:00000001FF\r\n", ""},
      {"top.bin", "\x11\x22\x33\x44", ",FFFFFFFE"},
  };
  for (const auto& c : cases) {
    Load(0, std::vector<u8>(4, 0xEE));
    WriteFile(c.file, c.text);
    EXPECT_EQ(kMapError, LastRow("RD " + Path(c.file) + c.readTail)) << c.file;
    EXPECT_EQ(std::vector<u8>(4, 0xEE), Bytes(0, 4)) << c.file;
  }
}

TEST(TransferPercent, NeverDividesByZeroOrOverflows) {
  const struct {
    u64 done, total;
    int percent;
  } cases[] = {{0, 0, 100}, {0, 1, 0}, {1, 3, 33}, {50, 99, 50}, {0xFFFFFFFFull, 0x100000000ull, 99}, {7, 5, 100}};
  for (const auto& c : cases) EXPECT_EQ(c.percent, TransferPercent(c.done, c.total)) << c.done << "/" << c.total;
}

}  // namespace
