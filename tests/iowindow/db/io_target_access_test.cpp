// The I/O window's access to the target's registers by width, the typed
// numbers through the core's parser, the guard against the core's abort and
// the string items' text.
#include <gtest/gtest.h>

#include <string>

#include "core/runtime/parse.h"
#include "core/runtime/abort_point.h"
#include "iowindow/db/io_guard.h"
#include "iowindow/db/io_target_access.h"
#include "iowindow/wiring/io_core_services.h"
#include "tests/support/emulator_test_support.h"

namespace {

class IoTargetAccess : public emutest::EmulatorCore {};

TEST_F(IoTargetAccess, RegistersByWidth) {
  ASSERT_TRUE(StartCore("MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nBASE_PIO FFF000\r\n"));
  constexpr u32 kRegister = 0xFFF010;
  struct Case {
    u32 width, value, read;
  };
  const Case cases[] = {{1, 0x1A5, 0xA5}, {2, 0x1234, 0x1234}, {4, 0x89ABCDEF, 0x89ABCDEF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    IoWriteRaw(kRegister, c.value, c.width);
    EXPECT_EQ(IoReadRaw(kRegister, c.width), c.read);
    EXPECT_EQ(IoReadMapped(kRegister, c.width), c.read);
    IoWriteMapped(kRegister, 0, c.width);
    EXPECT_EQ(IoReadRaw(kRegister, c.width), 0u);
  }
  // a width of 3 reads 0 and writes nothing
  IoWriteRaw(kRegister, 0x77, 1);
  IoWriteRaw(kRegister, 0x11, 3);
  IoWriteMapped(kRegister, 0x11, 3);
  EXPECT_EQ(IoReadRaw(kRegister, 1), 0x77u);
  EXPECT_EQ(IoReadRaw(kRegister, 3), 0u);
  EXPECT_EQ(IoReadMapped(kRegister, 0), 0u);
  // the mapped read tests the map: nothing is at 0x100000
  EXPECT_EQ(IoReadMapped(emutest::kNoMemory, 1), 0xFFu);
}

TEST(IoValueText, TypedNumbersThroughTheGuardedParser) {
  IoValueTextParser = nullptr;
  u32 value = 0;
  EXPECT_EQ(IoParseValueText("12", 10, &value), 1) << "no parser set";
  InstallIoCoreServices();
  ErrorWord = 5;
  const char* cursor = ParsePointer;
  struct Case {
    const char* text;
    int radix;
    int result;
    u32 value;
  };
  const Case cases[] = {{"1F", 16, 0, 0x1F}, {"10+1", 16, 0, 0x11}, {"10", 10, 0, 10}, {"zz!", 16, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    value = 0;
    const int result = IoGuardedCall([&] { return IoParseValueText(c.text, c.radix, &value); }, 1);
    EXPECT_EQ(result, c.result);
    if (c.result == 0) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(ErrorWord, 5) << "the guard keeps the core's error word";
    EXPECT_EQ(ParsePointer, cursor);
  }
  // an abort inside the guarded operation comes back as its failure
  bool after = false;
  EXPECT_EQ(IoGuardedCall(
                [&] {
                  AbortToCommandLoop();
                  after = true;
                  return 0;
                },
                -1),
            -1);
  EXPECT_FALSE(after);
  EXPECT_EQ(ErrorWord, 5);
  ErrorWord = 0;
}

TEST(IoItemText, OneSharedBoundedText) {
  EXPECT_STREQ(IoReadItemText(0), "12345678");
  EXPECT_EQ(IoWriteItemText(3, "abc"), 0);
  EXPECT_STREQ(IoReadItemText(7), "abc");
  EXPECT_EQ(IoWriteItemText(0, std::string(IoItemTextLimit + 1, 'x').c_str()), 1);
  EXPECT_STREQ(IoReadItemText(0), "abc");
  EXPECT_EQ(IoWriteItemText(0, "12345678"), 0);
}

}  // namespace
