// The stream program (tests/fixtures/stream: lwrb's ring buffer and
// heatshrink's encoder and decoder, driven through function pointers) and
// the PID program (tests/fixtures/pid: a PID controller's float arithmetic
// in libgcc's soft-float routines) built at -O2 and -Os: at stops inside
// loops, inlined helpers and a callback the values are those of the -O0
// build at the same source point, or of the true frame where GDB 13.1's
// V850E frame is wrong (it takes the frame of a function that saves
// registers with "prepare" for its caller's).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/program/load_driver.h"
#include "core/run/break_table.h"
#include "core/target/register_file.h"
#include "tests/support/fixture_program.h"

namespace {

struct Stop {
  const char* elf;
  const char* breakAt;  // ".file:line,pass" or "function+hex offset,pass"
  const char* expression;
  const char* shown;
};

const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/";

class StreamPidProgram : public runtest::FixtureProgramCore {
 protected:
  void SetUp() override {
    runtest::FixtureProgramCore::SetUp();
    if (HasFatalFailure()) return;
    CopyFixtures(kFixtures + "stream/", {"stream_main.c", "lwrb.c", "heatshrink_encoder.c", "heatshrink_decoder.c"});
    CopyFixtures(kFixtures + "pid/", {"pid_main.c", "PID.c"});
  }
  // Loads the program ("-XC") and runs to the pass-th time the break point
  // is reached.
  void RunTo(const char* elf, const std::string& breakAt) {
    const std::string folder = kFixtures + (std::string(elf).rfind("pid_", 0) == 0 ? "pid/" : "stream/");
    std::filesystem::copy_file(folder + elf, directory_ + "/" + elf,
                               std::filesystem::copy_options::overwrite_existing);
    ObjectKind = 1;
    Command(std::string("L ") + elf);
    ASSERT_EQ(0u, LoadResult) << elf;
    std::string error;
    ASSERT_TRUE(image.LoadFile(folder + elf, &error)) << error;
    DisplayRadix = 10;
    // "function+offset,pass" stands for the address
    const size_t plus = breakAt.find('+');
    if (breakAt[0] != '.' && plus != std::string::npos) {
      const size_t comma = breakAt.find(',');
      const u32 address = Symbol("_" + breakAt.substr(0, plus)) + std::stoul(breakAt.substr(plus + 1), nullptr, 16);
      Command("BP " + Hex(address) + breakAt.substr(comma));
    } else {
      Command("BP " + breakAt);
    }
    Command("G");
    ASSERT_TRUE(WaitUntilStopped()) << elf << " " << breakAt;
    ClearBreakTable();
  }
};

// -O0 at the same stops: the 40th pass of the sum in compare's loop;
// do_indexing's 30th pass of its loop body (the buffer's first 256 bytes
// are the zeroed backlog); lwrb_write after its call, the count
// lwrb_write_ex wrote back (the first chunk, 20 bytes). The V850E's
// lwrb_write_ex takes its fifth argument, flags (0), from its caller's
// stack: GDB shows 1640 there and 0 for written, from frames that are not
// the true ones.
const Stop kStops[] = {
    {"stream_v850e_O2.elf", ".stream_main.c:153,40", "i", "(uint ) 39 (0x27)"},
    {"stream_v850e_O2.elf", ".stream_main.c:153,40", "sum", "(ushort ) 59417 (0xe819)"},
    {"stream_v850e_O2.elf", ".stream_main.c:153,40", "st->unpacked[i]", "(uchar ) 'e'    101 (0x65)"},
    {"stream_v850_Os.elf", ".stream_main.c:153,40", "i", "(uint ) 39 (0x27)"},
    {"stream_v850_Os.elf", ".stream_main.c:153,40", "sum", "(ushort ) 59417 (0xe819)"},
    {"stream_v850e_Os.elf", ".heatshrink_encoder.c:432,30", "i", "(ushort ) 29 (0x1d)"},
    {"stream_v850e_Os.elf", ".heatshrink_encoder.c:432,30", "v", "(uchar ) '\\0'     0 (0x0)"},
    {"stream_v850e_Os.elf", ".heatshrink_encoder.c:432,30", "last[0]", "(short ) 28 (0x1c)"},
    {"stream_v850e_Os.elf", ".heatshrink_encoder.c:432,30", "end", "(ushort ) 452 (0x1c4)"},
    {"stream_v850e_Os.elf", ".heatshrink_encoder.c:432,30", "input_offset", "(ushort ) 256 (0x100)"},
    {"stream_v850e_O2.elf", "lwrb_write+24,1", "written", "(uint ) 20 (0x14)"},
    {"stream_v850e_O2.elf", "lwrb_write+24,1", "btw", "(uint ) ???"},  // in r8 before the call
    {"stream_v850e_O2.elf", "lwrb_write_ex+E,1", "flags", "(ushort ) 0 (0x0)"},
    {"stream_v850e_O2.elf", "lwrb_write_ex+E,1", "btw", "(uint ) 20 (0x14)"},
    // The third update: setpoint and measurement are the caller's (their
    // registers' entry values, which the call site does not give, further
    // on); error is r10 for a few instructions only (GDB: <optimized out>).
    {"pid_v850e_O2.elf", ".PID.c:21,3", "setpoint", "(float ) 1.000000e+00"},
    {"pid_v850e_O2.elf", ".PID.c:21,3", "measurement", "(float ) 3.768544e-02"},
    {"pid_v850e_O2.elf", ".PID.c:27,3", "error", "(float ) 9.623145e-01"},
    {"pid_v850e_O2.elf", ".PID.c:27,3", "setpoint", "(float ) ???"},
    {"pid_v850e_O2.elf", ".PID.c:33,3", "proportional", "(float ) 1.924629e+00"},
    {"pid_v850e_O2.elf", ".PID.c:33,3", "error", "(float ) ???"},
    {"pid_v850e_O2.elf", ".PID.c:33,3", "pid->integrator", "(float ) 7.449947e-03"},
    {"pid_v850_Os.elf", ".PID.c:33,3", "proportional", "(float ) 1.924629e+00"},
    {"pid_v850_Os.elf", ".PID.c:33,3", "pid->out", "(float ) 1.767198e+00"},
};

TEST_F(StreamPidProgram, ValuesAtStopsAreThoseOfTheUnoptimisedBuild) {
  std::string stoppedAt;
  for (const Stop& s : kStops) {
    const std::string at = std::string(s.elf) + " " + s.breakAt;
    if (at != stoppedAt) {
      RunTo(s.elf, s.breakAt);
      stoppedAt = at;
    }
    EXPECT_EQ(s.shown, Show(s.expression)) << at << ": ? " << s.expression;
  }
}

// The callback called through lwrb's evt_fn from lwrb_write_ex: the back
// trace goes through every caller to main (GDB's stops at lwrb_write_ex),
// and the inlined get_bits in the decoder's poll shows its accumulator.
TEST_F(StreamPidProgram, TheCallbacksCallersAndAnInlinedHelpersValues) {
  RunTo("stream_v850e_O2.elf", "count_event+0,1");
  const std::string trace = Command("K");
  size_t at = 0;
  for (const char* frame : {"main+", "pack+", "lwrb_write+", "lwrb_write_ex+", "count_event("}) {
    at = trace.find(frame, at);
    ASSERT_NE(std::string::npos, at) << frame << " in " << trace;
  }
  EXPECT_NE(std::string::npos, trace.find("flags=0)")) << trace;
  EXPECT_EQ("(lwrb_evt_type_t ) LWRB_EVT_WRITE (1)", Show("evt"));
  EXPECT_EQ("(uint ) 20 (0x14)", Show("bp"));
  // GDB: accumulator = 1, count = 4 '\004', i = <optimized out>.
  RunTo("stream_v850e_O2.elf", "heatshrink_decoder_poll+2B0,1");
  EXPECT_EQ("(ushort ) 1 (0x1)", Show("accumulator"));
  EXPECT_EQ("(uchar ) '\\x04'   4 (0x4)", Show("count"));
  EXPECT_EQ("(int ) ???", Show("i"));
}

}  // namespace
