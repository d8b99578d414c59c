// Random calls with random records (null pointers included) never crash the
// library and answer only codes it documents.
#include <random>
#include <set>

#include "zyn_test_support.h"

namespace zyntest {
namespace {

// Makes 6000 randomly chosen calls on one connection and checks only that each answer is in a
// fixed set of codes. Map, break points, trace and run state carry over from call to call, so a
// call meets whatever the earlier ones left, including a target that is still running. Arguments
// mix plausible values with arbitrary ones, and about one call in ten has its null flag set.
class ZynRandomCalls : public ZynFixture {};

TEST_F(ZynRandomCalls, AnswerKnownCodesOnly) {
  // ZYN_ERR_HANDLE is left out because h_ stays valid throughout; a new answer code in the library
  // has to be added here.
  const std::set<uint32_t> known = {
      ZYN_OK,           ZYN_ERR_NULL,       ZYN_ERR_RUNNING,    ZYN_ERR_UNIT,
      ZYN_ERR_ALIGN,    ZYN_ERR_LENGTH,     ZYN_ERR_REGISTER,   ZYN_ERR_TRIGGER_ID,
      ZYN_ERR_PARAM,    ZYN_ERR_BREAK_FULL, ZYN_ERR_RTRM_RANGE, ZYN_STEP_STOPPED,
      ZYN_ERR_MAP_INTERNAL, ZYN_ERR_GUARD, ZYN_ERR_UNMAPPED,   ZYN_ERR_COMMAND,
      ZYN_TRACE_BEYOND, ZYN_TRACE_BUSY,     ZYN_TRACE_NO_DATA};
  // The fixed seed repeats the draws from run to run. Several draws within one argument list have
  // no fixed order, so another compiler may see a different sequence.
  std::mt19937 rng(12345);
  auto any = [&] { return static_cast<uint32_t>(rng()); };
  auto small = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  // Addresses near the interesting places.
  const uint32_t bases[] = {0, kRomEnd - 8, kRamBase, kRamWindow, kIoBase - 4, 0xFFFFF8,
                            0x100000, 0x200000};
  auto addr = [&] { return small(4) == 0 ? any() : bases[small(8)] + small(16); };
  auto word16 = [&] { return static_cast<uint16_t>(small(3) == 0 ? any() : small(16)); };
  std::vector<uint8_t> buf(4096);
  for (int i = 0; i < 6000; ++i) {
    bool null = small(10) == 0;
    uint32_t rc = 0;
    ZynMemDesc md{static_cast<uint16_t>(small(6)), 0, addr()};
    // At most 4095, so a transfer stays inside buf.
    uint32_t len = small(5) == 0 ? small(4096) : small(16);
    switch (small(22)) {
      case 0: rc = ZynReadMemory(h_, null ? nullptr : &md, &len, buf.data()); break;
      case 1: rc = ZynWriteMemory(h_, &md, null ? nullptr : &len, buf.data()); break;
      // The fill length may be arbitrary because it counts target bytes; from buf only the pattern
      // is read, at most 8 bytes.
      case 2: rc = ZynFillMemory(h_, &md, small(3) ? len : any(), small(9), null ? nullptr : buf.data()); break;
      case 3: rc = ZynReadRTRM(h_, &md, &len, null ? nullptr : buf.data()); break;
      case 4: {
        ZynMapEntry e{word16(), 0, addr(), small(3) ? small(0x3000) : any()};
        rc = ZynMap(h_, null ? nullptr : &e);
        break;
      }
      case 5: {
        ZynMapEntry list[4];
        uint32_t count = small(5);
        rc = ZynMapList(h_, null ? nullptr : list, &count);
        break;
      }
      // Clearing bit 0 keeps a value drawn for the PC from being refused as misaligned. Numbers up
      // to 44 include some that are no register.
      case 6: rc = ZynSetReg(h_, small(45), any() & ~1u); break;
      case 7: {
        uint32_t v;
        rc = ZynGetReg(h_, small(45), null ? nullptr : &v);
        break;
      }
      case 8: {
        ZynBreakDesc d{0, 0, addr()};
        rc = small(2) ? ZynSetBreakpoint(h_, null ? nullptr : &d) : ZynRemoveBreakPoint(h_, &d);
        break;
      }
      case 9: {
        ZynTrigPoint t{word16(), 0, addr(), word16(), 0, addr(), word16(), 0, any(), any(), word16(), 0};
        if (small(2)) t.access = static_cast<uint16_t>(10 + small(4));
        rc = ZynSetTrigPoint(h_, null ? nullptr : &t);
        break;
      }
      case 10: rc = ZynRemoveTrigPoint(h_, small(12)); break;
      case 11: {
        ZynTraceMode m{word16(), static_cast<uint16_t>(small(2) ? 3 : word16()), word16()};
        rc = ZynSetTraceMode(h_, null ? nullptr : &m);
        break;
      }
      case 12: rc = ZynRun(h_); break;
      case 13: rc = ZynStep(h_); break;
      case 14: rc = ZynBreak(h_); break;
      case 15: rc = ZynTrace(h_, static_cast<int32_t>(small(2))); break;
      case 16: {
        ZynTracePos p{word16(), 0};
        rc = ZynOpenTrace(h_, null ? nullptr : &p);
        break;
      }
      case 17: {
        ZynTraceFrame f;
        rc = ZynReadTrace(h_, null ? nullptr : &f);
        break;
      }
      case 18: {
        ZynEnvRec env{word16(), word16(), 0, word16(), word16()};
        rc = ZynSetEnv(h_, null ? nullptr : &env);
        break;
      }
      case 19: {
        // Half the bases are rounded down to 1K, since others are refused and the window would
        // hardly move.
        ZynMemDesc base{static_cast<uint16_t>(small(3)), 0, small(2) ? addr() & ~1023u : addr()};
        rc = ZynSetRTRMBase(h_, null ? nullptr : &base);
        break;
      }
      case 20: {
        char cmd[ZYN_COMMAND_BUFFER];
        for (char& c : cmd) c = static_cast<char>(small(256));
        rc = ZynCommand(h_, null ? nullptr : cmd, small(3));
        break;
      }
      default: {
        ZynRunInfo info;
        uint32_t s;
        rc = small(2) ? ZynInfo(h_, null ? nullptr : &info) : ZynGetBreakStatus(h_, &s);
      }
    }
    ASSERT_TRUE(known.count(rc)) << "call " << i << " answered " << rc;
  }
  // The last run may still be going when the loop ends.
  ZynBreak(h_);
}

}  // namespace
}  // namespace zyntest
