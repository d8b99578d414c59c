// TD after real runs on the simulated target: the data and instruction
// views, paging, jumps and ranges, the frame cache and the History window's
// requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/runtime/front_end_protocol.h"
#include "debuginfo/store/global_symbols.h"
#include "core/trace/trace_frames.h"
#include "core/trace/trace_history_requests.h"
#include "core/trace/trace_view.h"
#include "tests/support/command_output.h"
#include "tests/support/run_test_support.h"

namespace {
using runtest::B;

// Stores 5 as a halfword at FF8100, loads the word at FF8104, stores 5 as
// a byte at FF8108, a nop, then HALT.
const std::vector<std::pair<u32, u16>> kAccessProgram = {
    {0x00, 0x3205}, {0x02, 0x3760}, {0x04, 0x8100}, {0x06, 0x3F20}, {0x08, 0x8105},
    {0x0A, 0x3740}, {0x0C, 0x8108}, {0x0E, 0x0000}, {0x10, 0x07E0}, {0x12, 0x0120},
};

class TraceDisplay : public runtest::RunCore {
 protected:
  // A loop of rounds x 4 frames storing its counter, then HALT: the last
  // frame is 4 x rounds.
  void RunCountingLoop(u32 rounds) {
    const std::vector<std::pair<u32, u16>> loop = {{0, 0x5241}, {2, 0x5760}, {4, 0x8101}, {6, 0x51EB},
                                                   {8, 0xFDCA}, {10, 0x07E0}, {12, 0x0120}};
    for (const auto& [offset, halfword] : loop) EmuWriteHalf(B + offset, halfword);
    RegisterFile.r[10] = 0;
    RegisterFile.r[11] = rounds;
    Command("G =FF8000");
    ASSERT_TRUE(WaitUntilStopped());
    ASSERT_EQ(B + 0x0E, ProgramCounter);
  }

  // Runs the access program with a plain go (which samples the trace).
  void RunAccessProgram() {
    for (const auto& [offset, halfword] : kAccessProgram) EmuWriteHalf(B + offset, halfword);
    Command("G =FF8000");
    ASSERT_TRUE(WaitUntilStopped());
    ASSERT_EQ(B + 0x14, ProgramCounter);
  }

  // Types TD's lines; the rows from the first echo on, trailing prompt left.
  std::string Session(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) driver.TypeLine(line);
    std::vector<std::string> rows = driver.CommandAreaRows();
    size_t start = rows.size();
    for (size_t i = rows.size(); i-- > 0;)
      if (rows[i] == ">" + lines[0]) {
        start = i;
        break;
      }
    std::string out;
    for (size_t i = start + 1; i < rows.size(); ++i) {
      if (!out.empty()) out += '\n';
      out += rows[i];
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
};

TEST_F(TraceDisplay, NothingSampledBeforeAnyRun) {
  EXPECT_EQ(" Not sampled", Command("TD"));
}

TEST_F(TraceDisplay, DataViewShowsFetchesAndAccesses) {
  RunAccessProgram();
  const std::string out = Session({"TD", "", "Q"});
  EXPECT_EQ(
      " Sampled Frame  = 0 to 5\n"
      "*\n"
      " flam  F-Addr.    DATA   ST  A-Addr.     DATA  EXT  TIME\n"
      "------------------------------------------------------------\n"
      "     0 00FF8000 37603205 -- -------- -------- @0000     1\n"
      "     1 00FF8002 81003760 MW 00FF8100   0005   @0000     2\n"
      "     2 00FF8006 81053F20 MR 00FF8104 00000000 @0000     2\n"
      "     3 00FF800A 81083740 MW 00FF8108    05    @0000     2\n"
      "     4 00FF800E 07E00000 -- -------- -------- @0000     2\n"
      "     5 00FF8010 012007E0 -- -------- -------- @0000     2\n"
      "*Q\n>",
      out);
}

TEST_F(TraceDisplay, InstructionViewShowsSymbolsInstructionsAndAccessLines) {
  AddSymbolSorted("start", B, 0);
  RunAccessProgram();
  const std::string out = Session({"TD L", "", "Q"});
  const std::vector<std::string> expected = {
      "start:",
      "     0 00FF8000 37603205",
      "     1 00FF8002 81003760",
      "                         MW 00FF8100   0005",
      "     2 00FF8006 81053F20",
      "                         MR 00FF8104 00000000",
      "     3 00FF800A 81083740",
      "                         MW 00FF8108    05",
      "     4 00FF800E 07E00000",
      "     5 00FF8010 012007E0",
  };
  size_t at = 0;
  for (const std::string& line : expected) {
    at = out.find(line, at);
    ASSERT_NE(std::string::npos, at) << line << "\n" << out;
  }
  EXPECT_NE(std::string::npos, out.find("37603205        MOV     5,r6")) << out;
  EXPECT_NE(std::string::npos, out.find("012007E0        HALT")) << out;
  EXPECT_NE(std::string::npos, out.find(" flam  F-Addr.    DATA   ST     INSTRUCTION")) << out;
  DeleteSymbol("start");
}

// A program with its line table: the instruction view shows the source line
// that begins at an instruction, with its file and line.
TEST_F(TraceDisplay, InstructionViewShowsSourceLines) {
  const std::string demo = std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/";
  for (const char* name : {"demo.elf", "demo.c"}) {
    std::ifstream in(demo + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    WriteFile(name, bytes.str());
  }
  Command("L demo.elf");
  Command("G");
  ASSERT_TRUE(WaitUntilStopped());
  // The frame that fetched main's first instruction.
  u32 main = 0;
  ASSERT_TRUE(LookupSymbolAddress("main", &main) || LookupSymbolAddress("_main", &main));
  u32 first = 0, last = 0;
  ASSERT_TRUE(GetTraceRange(&first, &last));
  InvalidateTraceCache();
  int frame = -1;
  for (u32 n = 0; n <= last && frame < 0; ++n) {
    TraceFrameRecord f;
    if (ReadTraceFrame(n, &f) == 0 && f.fetch_address == main) frame = static_cast<int>(n);
  }
  ASSERT_GE(frame, 0);
  const u32 mark = OutputMark();
  Session({"TD L", "L " + std::to_string(frame), "Q"});
  const std::string out = Cp932ToUtf8(OutputSince(mark));
  EXPECT_NE(std::string::npos, out.find("DEMO.C:0033:int main(void) {")) << out;
  EXPECT_NE(std::string::npos, out.find("DEMO.C:0035:  Fill(COUNT);")) << out;
}

TEST_F(TraceDisplay, JumpsRangesAndTheirErrors) {
  RunAccessProgram();
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> shown;  // frame numbers' lines expected in order
    std::string message;
  } cases[] = {
      {{"TD", "D 2", "Q"}, {"     2 00FF8006", "     5 00FF8010"}, ""},
      {{"TD", "D 1,3", "Q"}, {"     1 00FF8002", "     3 00FF800A"}, ""},
      {{"TD", "D 4", "D ,5", "Q"}, {"     4 00FF800E", "     5 00FF8010"}, ""},
      {{"TD", "D 3,1", "Q"}, {}, " アドレス指定が誤りです"},
      {{"TD", "D 6", "Q"}, {}, " アドレス指定が誤りです"},
      {{"TD", "D 1,6", "Q"}, {}, " アドレス指定が誤りです"},
      {{"TD", "D 1,", "Q"}, {}, " アドレス指定が誤りです"},
      {{"TD", "X", "Q"}, {}, " コマンド エラー"},
      {{"TD", "", "B", "Q"}, {"     5 00FF8010", "     0 00FF8000"}, ""},
      {{"TD W", "L 3", "Q"}, {"     3 00FF800A 81083740", "                         MW 00FF8108"}, ""},
  };
  for (const auto& c : cases) {
    const std::string out = Session(c.lines);
    size_t at = 0;
    for (const std::string& line : c.shown) {
      at = out.find(line, at);
      EXPECT_NE(std::string::npos, at) << c.lines[1] << ": " << line << "\n" << out;
    }
    if (!c.message.empty()) {
      EXPECT_NE(std::string::npos, out.find(c.message)) << c.lines[1] << "\n" << out;
    }
    if (c.lines[1] == "D 1,3") {
      EXPECT_EQ(std::string::npos, out.find("     4 00FF800E")) << out;
    }
  }
}

TEST_F(TraceDisplay, PagesFillTheCommandArea) {
  RunCountingLoop(100);  // 401 frames
  // Two pages are more than the screen holds: the output history has them.
  const u32 mark = OutputMark();
  Session({"TD", "", "", "Q"});
  const std::string out = OutputSince(mark);
  const int pageFrames = CommandAreaRows - 3;
  char first[32], second[32], beyond[32];
  std::snprintf(first, sizeof first, "\n%6d 00FF8000", 0);
  std::snprintf(second, sizeof second, "\n%6d ", pageFrames);
  std::snprintf(beyond, sizeof beyond, "\n%6d ", 2 * pageFrames);
  EXPECT_NE(std::string::npos, out.find(first)) << out;
  const size_t secondHeader = out.find(" flam", out.find(" flam") + 1);
  ASSERT_NE(std::string::npos, secondHeader);
  EXPECT_GT(out.find(second), secondHeader);
  EXPECT_EQ(std::string::npos, out.find(beyond));
}

TEST_F(TraceDisplay, OneFrameTraceIsShown) {
  EmuWriteHalf(B, 0x07E0);
  EmuWriteHalf(B + 2, 0x0120);  // halt
  Command("G =FF8000");
  ASSERT_TRUE(WaitUntilStopped());
  const std::string out = Session({"TD", "", "Q"});
  EXPECT_NE(std::string::npos, out.find(" Sampled Frame  = 0 to 0")) << out;
  EXPECT_NE(std::string::npos, out.find("     0 00FF8000 012007E0")) << out;
}

TEST_F(TraceDisplay, FramesComeFromACacheAroundTheOneAsked) {
  RunCountingLoop(375);  // frames 0 to 1500
  u32 first = 1, last = 0;
  ASSERT_TRUE(GetTraceRange(&first, &last));
  EXPECT_EQ(0u, first);
  EXPECT_EQ(1500u, last);
  InvalidateTraceCache();
  for (u32 frame : {150u, 1000u, 799u, 1199u, 0u, 1500u}) {
    TraceFrameRecord f;
    ASSERT_EQ(0u, ReadTraceFrame(frame, &f)) << frame;
    EXPECT_EQ(static_cast<i16>(frame), f.number);
  }
  TraceFrameRecord f;
  EXPECT_EQ(0xFFFFu, ReadTraceFrame(1501, &f));  // beyond the data
  EXPECT_EQ(0, f.status);
}

TEST_F(TraceDisplay, TraceEventsEndSamplingAfterTheDelay) {
  const struct {
    const char* events;
    const char* mode;
    const char* range;
  } cases[] = {
      {"TRG FF8006,EX", "TRC 1", " Sampled Frame  = 0 to 3"},
      {"TRG FF8100~FF8108,W", "TRC 0", " Sampled Frame  = 0 to 1"},
      {"TRG FF8104,R", "TRC 2", " Sampled Frame  = 0 to 4"},
      {"TRG ,R,XX", "TRC 0", " Sampled Frame  = 0 to 2"},
  };
  for (const auto& c : cases) {
    Command("TRG C*");
    Command(c.events);
    Command(c.mode);
    RunAccessProgram();
    EXPECT_EQ(c.range, Session({"TD", "Q"}).substr(0, std::string(c.range).size())) << c.events;
  }
  Command("TRG C*");
}

TEST_F(TraceDisplay, AMemoryAccessDuringABackgroundRunKeepsSampling) {
  const std::vector<std::pair<u32, u16>> loop = {{0, 0x5241}, {2, 0x5760}, {4, 0x8101}, {6, 0xFDD5}};
  for (const auto& [offset, halfword] : loop) EmuWriteHalf(B + offset, halfword);
  RegisterFile.r[10] = 0;
  Command("G =FF8000");
  ASSERT_TRUE(WaitUntilTargetExecuted());
  Command("D FF8000,FF8003");  // stops the target for the read, runs it on
  ASSERT_TRUE(TargetRunState & 1);
  ASSERT_TRUE(WaitUntilTargetExecuted(200000));
  EndEndlessRun();
  ASSERT_EQ(0, TargetRunState);
  u32 first = 0, last = 0;
  ASSERT_TRUE(GetTraceRange(&first, &last));
  InvalidateTraceCache();
  // The newest frames hold the counter's last values: sampling went on
  // after the read.
  u32 newest = 0;
  for (u32 frame = last; frame + 4 > last && frame <= last; --frame) {
    TraceFrameRecord f;
    if (ReadTraceFrame(frame, &f) == 0 && (f.status & ZYN_TF_ACCESS)) newest = std::max(newest, f.access_data);
  }
  EXPECT_GE(newest + 2, RegisterFile.r[10]);
}

TEST_F(TraceDisplay, HistoryWindowRequests) {
  TraceRequestHeader header{};
  EXPECT_EQ(1, GetTraceFrameCount(&header));  // nothing stored
  EXPECT_EQ(0, header.endIndex);
  RunAccessProgram();
  EXPECT_EQ(7, GetTraceFrameCount(&header));
  EXPECT_EQ(6, header.endIndex);
  EXPECT_EQ(0, header.firstIndex);
  EXPECT_EQ(6, header.frameCount);

  static TraceTextRequest request;
  request.header = TraceRequestHeader{};
  request.header.viewBits = 1;
  GetTraceFrameText(&request);  // the column header
  EXPECT_STREQ(" flam  F-Addr.    DATA   ST     INSTRUCTION", request.text);  // TAB to column 32
  EXPECT_EQ(1, request.header.linesAdded);

  request.header.frameRequest = 1;
  request.header.frameIndex = 1;
  request.header.nextInstruction = 1;
  GetTraceFrameText(&request);  // the instruction line; the access is owed
  EXPECT_EQ(0, std::string(request.text).find("     1 00FF8002 81003760"));
  EXPECT_EQ(1, request.header.frameIndex);
  EXPECT_EQ(2u, request.header.continuation);
  EXPECT_EQ(2, request.header.nextInstruction);
  GetTraceFrameText(&request);  // the access line
  EXPECT_STREQ("                         MW 00FF8100   0005  ", request.text);
  EXPECT_EQ(2, request.header.frameIndex);
  EXPECT_EQ(0u, request.header.continuation);

  request.header.viewBits = 0;  // the data view: one line per frame
  request.header.frameIndex = 3;
  GetTraceFrameText(&request);
  EXPECT_STREQ("     3 00FF800A 81083740 MW 00FF8108    05    @0000     2", request.text);
  EXPECT_EQ(4, request.header.frameIndex);
  request.header.frameIndex = 6;  // past the end
  GetTraceFrameText(&request);
  EXPECT_STREQ(" -----", request.text);

  // A message waiting for the front end: nothing is printed.
  PendingMessageId = 5;
  request.header.frameIndex = 0;
  GetTraceFrameText(&request);
  EXPECT_STREQ("", request.text);
  EXPECT_EQ(0, request.header.linesAdded);
  PendingMessageId = 0;
}

TEST_F(TraceDisplay, FrameNumbersConvertToDisplayIndexes) {
  RunAccessProgram();
  Session({"TD", "D 2", "Q"});
  // The page read frames 2 to 5; the current index is 6.
  EXPECT_EQ(5, TraceView.lastNumber);
  EXPECT_EQ(6, TraceView.currentIndex);
  for (i32 n : {0, 3, 5}) EXPECT_EQ(n, ConvertTraceFrameNumber(n));
}
// Every plain go samples anew: TD shows the latest such run's frames, not
// the first run's. A go to a stop address (like come and the steps) runs
// without sampling, so the trace keeps the last sampled run.
TEST_F(TraceDisplay, TheTraceHoldsTheLatestSampledRun) {
  RunCountingLoop(3);
  EXPECT_EQ(" Sampled Frame  = 0 to 12\n*Q\n>", Session({"TD", "Q"}));
  RunCountingLoop(6);
  EXPECT_EQ(" Sampled Frame  = 0 to 24\n*Q\n>", Session({"TD", "Q"}));
  RunCountingLoop(2);
  EXPECT_EQ(" Sampled Frame  = 0 to 8\n*Q\n>", Session({"TD", "Q"}));
  RegisterFile.r[11] = 5;
  Command("G =FF8000 FF800E");
  ASSERT_EQ(B + 0x0E, ProgramCounter);
  EXPECT_EQ(" Sampled Frame  = 0 to 8\n*Q\n>", Session({"TD", "Q"}));
}

}  // namespace
