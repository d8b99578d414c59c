// What bounds a value's text (the line, unreadable memory), what the first
// printed value records for the expandable displays, the member printer's
// two forms, the member walk through base classes, functions, and the
// back trace's compact locals.
#include <cstdio>
#include <cstring>

#include "core/console/text_screen.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/types/struct_tags.h"
#include "debuginfo/values/member_print.h"
#include "debuginfo/values/value_access.h"
#include "debuginfo/values/value_text.h"
#include "core/watch/variable_listing.h"
#include "tests/debuginfo/values/values_program.h"
#include "tests/support/type_builder.h"

namespace {
using valuetest::ValuesProgram;

class ValueLimits : public ValuesProgram {
 protected:
  void TearDown() override {
    ScreenColumns = ScreenMaxColumns;
    LocalsListingMode = 0;
    ValuesProgram::TearDown();
  }
  // A located value of the type at the address of the expression.
  ValueRecord At(const std::string& expression, TypeId type) {
    ValueRecord v{};
    v.kind = LocAbsolute;
    v.location = static_cast<u32>(std::stoul(Hex(expression), nullptr, 16));
    v.type = type;
    return v;
  }
  std::string Captured(ValueRecord v, i16 mode) {
    std::string text;
    driver.RunInCore([&] { text = CaptureFormatted(&v, mode); });
    return text;
  }
};

// Numbers put by the printers read as C's printf writes them, at the
// extremes of 32 and 64 bits.
TEST_P(ValueLimits, NumbersReadAsPrintfWritesThem) {
  const long long signedValues[] = {0, 1, -1, 2147483647, -2147483647 - 1, 9223372036854775807LL,
                                    -9223372036854775807LL - 1};
  const unsigned long long unsignedValues[] = {0, 9, 10, 0xFFFFFFFFull, 0x100000000ull, 0xFFFFFFFFFFFFFFFFull};
  auto put = [&](auto write) {
    std::string text;
    driver.RunInCore([&] {
      char buffer[64];
      BeginCaptureBuffer(buffer, sizeof buffer);
      write();
      EndCaptureBuffer();
      text = buffer;
    });
    return text;
  };
  char expected[64];
  for (long long v : signedValues) {
    std::snprintf(expected, sizeof expected, "%lld", v);
    EXPECT_EQ(expected, put([&] { ValuePutSigned(v); })) << v;
  }
  for (unsigned long long v : unsignedValues) {
    std::snprintf(expected, sizeof expected, "%llu", v);
    EXPECT_EQ(expected, put([&] { ValuePutUnsigned(v, 10); })) << v;
    std::snprintf(expected, sizeof expected, "%llx", v);
    EXPECT_EQ(expected, put([&] { ValuePutUnsigned(v, 16); })) << v;
  }
}

TEST_P(ValueLimits, BodiesAndStringsStopAtTheLineEnd) {
  ScreenColumns = 60;
  // The capture holds ScreenColumns - 1 characters; the body is cut there
  // without its closing quote or brace.
  const std::string text = Format("a_long_text", PrintCompact);
  EXPECT_EQ(" \"" + std::string(57, 'x'), text);
  const std::string many = Format("a_many", PrintCompact);
  EXPECT_EQ(" {0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,2", many);
  EXPECT_EQ("*" + Hex("(char *)a_long_text") + " \"" + std::string(48, 'x'),
            Format("(char *)a_long_text", PrintFull));
  // On the console the line ends at the screen width.
  const std::string row = Run("? a_many");
  EXPECT_EQ(std::string::npos, row.find('}'));
  EXPECT_EQ("\n(int [400]) @" + Hex("a_many") + " {0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,1", row);
}

TEST_P(ValueLimits, OutputThatGoesNowhereStillEndsAfterALine) {
  // 16 M ints and a 16 MB string over the ROM, printed with the console
  // output off and no capture: the value's own text limit ends them after
  // a screen line's worth instead of reading the whole ROM.
  ValueRecord huge = At("0", typetest::AddArray(0x82, 0x1000000));
  ValueRecord text = At("0", typetest::AddArray(0x84, 0x1000000));
  u32 faultBefore = 0;
  driver.RunInCore([&] {
    const u8 savedOutput = ConsoleOutputOn;
    ConsoleOutputOn = 0;
    ResetInspectSource();
    FormatValue(&huge, PrintFull);
    FormatValue(&text, PrintCompact);
    faultBefore = FormatValue(&huge, PrintCompact);
    ConsoleOutputOn = savedOutput;
  });
  EXPECT_EQ(0u, faultBefore);
  EXPECT_EQ(InspectArray, InspectSource.kind);
  EXPECT_EQ(0x4000000u, InspectSource.totalSize);
}

TEST_P(ValueLimits, StringsStopAtUnreadableMemory) {
  EXPECT_EQ("*00800000 \"", Format("p_unmapped", PrintCompact));
  EXPECT_EQ("\n(char *) *00800000 \"", Run("? p_unmapped"));
  // A character array that runs into unmapped memory stops there.
  ValueRecord edge{};
  edge.kind = LocAbsolute;
  edge.location = 0xFFFFFE;
  edge.type = typetest::AddArray(0x80, 8);
  EXPECT_EQ("@00FFFFFE \"\\0\\0", Captured(edge, PrintFull));
  // The fault is not left behind for the next command.
  EXPECT_EQ("\n(int ) 12345 (0x3039)", Run("? i_number"));
}

TEST_P(ValueLimits, TheFirstValueIsRecordedForTheDisplays) {
  Format("p_hi", PrintFull);
  EXPECT_EQ(InspectPointer, InspectSource.kind);
  EXPECT_EQ(3, InspectSource.count);  // "hi" and its NUL
  EXPECT_EQ(std::stoul(Hex("&p_hi"), nullptr, 16), ValueLocation.address);
  EXPECT_EQ(0, ValueLocation.isRegister);
  Format("p_unmapped", PrintFull);
  EXPECT_EQ(1, InspectSource.count);
  Format("a_ints", PrintCompact);
  EXPECT_EQ(InspectArray, InspectSource.kind);
  EXPECT_EQ(4u, InspectSource.elementSize);
  EXPECT_EQ(16u, InspectSource.totalSize);
  Format("s_outer", PrintFull);
  EXPECT_EQ(InspectStruct, InspectSource.kind);
  EXPECT_EQ(4, InspectSource.count);
  EXPECT_EQ(4, InspectSource.shownCount);
  Format("e_blue", PrintFull);
  EXPECT_EQ(InspectScalar, InspectSource.kind);
  Format("in_register", PrintFull);
  EXPECT_EQ(InspectScalar, InspectSource.kind);
  EXPECT_EQ(1, ValueLocation.isRegister);
  EXPECT_EQ(20, ValueLocation.registerNumber);
}

TEST_P(ValueLimits, MembersOfBaseClassesFollowTheOwnOnes) {
  using namespace typetest;
  const TypeId pair = FindStructTypeByTag("pair");
  ASSERT_NE(0u, pair);
  // class derived : pair { int z; } laid over s_outer.pairs: a=5, b=6, z=7.
  const TypeId derived = AddStruct("derived", 12, {{"", pair, 0, 0, 0, OpBaseClass}, {"z", 0x82, 8}}, true, TagClass);
  const ValueRecord v = At("&s_outer.pairs", derived);
  EXPECT_EQ(" {z=7,pair::a=5,pair::b=6}", Captured(v, PrintCompact));
  EXPECT_EQ(3, InspectSource.count);
  const struct {
    u32 n;
    int found;
    const char* name;
    const char* qualifier;
    const char* line;
  } cases[] = {
      {0, 1, "z", "", "\n  (int )z = 7 (0x7)"},
      {1, 1, "a", "pair", "\n  (int )pair::a = 5 (0x5)"},
      {2, 1, "b", "pair", "\n  (int )pair::b = 6 (0x6)"},
      {3, 0, "", "", ""},
  };
  for (const auto& c : cases) {
    std::string line;
    int found = -2;
    char qualifier[32] = "?";
    MemberEntry entry{};
    driver.RunInCore([&] {
      ValueRecord owner{};
      found = WalkMembers(v, c.n, &owner, &entry, qualifier, sizeof qualifier);
      if (found != 1) return;
      char buffer[256];
      BeginCaptureBuffer(buffer, sizeof buffer);
      PrintMember(owner, entry, PrintFull, false, qualifier);
      EndCaptureBuffer();
      line = Cp932ToUtf8(buffer);
    });
    EXPECT_EQ(c.found, found) << c.n;
    if (found != 1) continue;
    EXPECT_EQ(c.name, std::string(entry.name, entry.nameLength)) << c.n;
    EXPECT_STREQ(c.qualifier, qualifier) << c.n;
    EXPECT_EQ(c.line, line) << c.n;
  }
  // No structure: a bad record.
  const ValueRecord scalar = At("&i_number", 0x82);
  driver.RunInCore([&] {
    ValueRecord owner{};
    MemberEntry entry{};
    EXPECT_EQ(-1, WalkMembers(scalar, 0, &owner, &entry, nullptr, 0));
  });
}

TEST_P(ValueLimits, StaticMembersLiveAtTheirQualifiedSymbol) {
  using namespace typetest;
  // struct holder { int a; static int count; static int gone; }: count is
  // the global "holder::count" (laid on i_number); gone has no symbol and
  // prints nothing, and the walk does not count it.
  const u32 number = static_cast<u32>(std::stoul(Hex("&i_number"), nullptr, 16));
  driver.RunInCore([&] { AddSymbolSorted("holder::count", number, 0x82); });
  const TypeId holder = AddStruct("holder", 4,
                                  {{"a", 0x82, 0},
                                   {"gone", 0x82, 0, 0, 0, OpType, "holder"},
                                   {"count", 0x82, 0, 0, 0, OpType, "holder"}},
                                  true);
  EXPECT_EQ(" {a=1,count=12345}", Captured(At("&s_pair", holder), PrintCompact));
  EXPECT_EQ(2, InspectSource.count);
  const ValueRecord v = At("&s_pair", holder);
  driver.RunInCore([&] {
    ValueRecord owner{};
    MemberEntry entry{};
    ASSERT_EQ(1, WalkMembers(v, 1, &owner, &entry, nullptr, 0));
    EXPECT_EQ("count", std::string(entry.name, entry.nameLength));
    EXPECT_EQ(0, WalkMembers(v, 2, &owner, &entry, nullptr, 0));
  });
}

TEST_P(ValueLimits, FunctionsEmptyStructuresAndTheBackTracesCompactForm) {
  using namespace typetest;
  const u32 probe = std::stoul(Hex("p_function"), nullptr, 16);
  ValueRecord function{};
  function.kind = LocStatic;
  function.location = probe;
  function.type = AddFunction(0x82);
  char expected[32];
  std::snprintf(expected, sizeof expected, "fnction @%x", probe);
  EXPECT_EQ(expected, Captured(function, PrintFull));
  EXPECT_EQ(InspectScalar, InspectSource.kind);
  const TypeId empty = AddStruct("nothing", 0, {}, true);
  EXPECT_EQ(" {}", Captured(At("&s_pair", empty), PrintCompact));
  EXPECT_EQ(InspectStruct, InspectSource.kind);
  EXPECT_EQ(0, InspectSource.count);
  // PrintValue is compact while the back trace lists a caller's locals.
  std::string text;
  ValueRecord v = At("&s_pair", FindStructTypeByTag("pair"));
  driver.RunInCore([&] {
    char buffer[256];
    BeginCaptureBuffer(buffer, sizeof buffer);
    LocalsListingMode = 2;
    PrintValue(&v);
    LocalsListingMode = 0;
    PrintValue(&v);
    EndCaptureBuffer();
    text = buffer;
  });
  EXPECT_EQ(" {a=1,b=2}@" + Hex("&s_pair") + " {a=1,b=2}", text);
}

TEST_P(ValueLimits, RegisterValuesOfEveryWidth) {
  // Register variables as a reader describes them: narrow values in the
  // register's low bits, 8-byte ones in a pair (the low word first).
  const struct {
    TypeId type;
    u32 low, high;
    const char* full;
  } cases[] = {
      {0x80, 0x12345641, 0, "'A'     65 (0x41)"},
      {0x80, 0xFF, 0, "'\\xff'  -1 (0xff)"},
      {0x81, 0x1FFFE, 0, "-2 (0xfffe)"},
      {0x85, 0x1FFFE, 0, "65534 (0xfffe)"},
      {0x83, 5, 1, "4294967301 (0x100000005)"},
      {0x87, 0, 0x80000000u, "9223372036854775808 (0x8000000000000000)"},
      {0x89, 0, 0x40240000u, "1.000000000000000e+001"},
      {0x88, 0x3F000000u, 0, "5.000000e-01"},
  };
  for (const auto& c : cases) {
    ValueRecord v{};
    v.kind = LocRegister;
    v.location = 12;
    v.type = c.type;
    driver.RunInCore([&] {
      RegisterFile.r[12] = c.low;
      RegisterFile.r[13] = c.high;
    });
    EXPECT_EQ(c.full, Captured(v, PrintFull)) << c.full;
    EXPECT_EQ(1, ValueLocation.isRegister);
    EXPECT_EQ(12, ValueLocation.registerNumber);
  }
  // Narrow writes keep the register's other bits.
  driver.RunInCore([&] {
    RegisterFile.r[12] = 0x12345678;
    ValueRecord destination{};
    destination.kind = LocRegister;
    destination.location = 12;
    destination.type = 0x80;
    ValueRecord source{};
    source.kind = KindValue;
    source.value = 0x1FF;
    EXPECT_EQ(0, AssignValue(&destination, &source));
    EXPECT_EQ(0x123456FFu, RegisterFile.r[12]);
    EXPECT_EQ(0xFFFFFFFFu, destination.value);
    destination.type = 0x85;
    EXPECT_EQ(0, AssignValue(&destination, &source));
    EXPECT_EQ(0x123401FFu, RegisterFile.r[12]);
    // An 8-byte value takes the register and the next one whole.
    destination.type = 0x83;
    source.high = 0x55;
    EXPECT_EQ(0, AssignValue(&destination, &source));
    EXPECT_EQ(0x1FFu, RegisterFile.r[12]);
    EXPECT_EQ(0x55u, RegisterFile.r[13]);
  });
}

TEST(FormatUnsigned16, DecimalWithoutLeadingZeros) {
  const struct {
    u32 value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {65535, "65535"}, {0x12345, "9029"}};
  for (const auto& c : cases) {
    char out[8];
    std::memset(out, 'x', sizeof out);
    FormatUnsigned16(out, c.value);
    EXPECT_STREQ(c.text, out) << c.value;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, ValueLimits, ::testing::Values("values_v850_O0.elf", "values_v850e_O0.elf"));
}  // namespace
