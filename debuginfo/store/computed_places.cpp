// Computed places' programs in the pool, and the program's call sites.
#include "debuginfo/store/computed_places.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "debuginfo/store/string_pool.h"

namespace {
// Steps are packed into the pool entry by bytes.
constexpr u32 kStepBytes = 12;

// Four single bytes come first, then low at offset 4 and high at 8. memcpy is needed because steps
// follow a one-byte count and so lie unaligned: step 1 starts at byte 13.
void PackStep(const ComputedStep& s, u8* out) {
  out[0] = s.op;
  out[1] = s.width;
  out[2] = s.flags;
  out[3] = s.reg;
  std::memcpy(out + 4, &s.low, 4);
  std::memcpy(out + 8, &s.high, 4);
}

// Reads the layout PackStep writes; the two must change together.
ComputedStep UnpackStep(const u8* in) {
  ComputedStep s{in[0], in[1], in[2], in[3], 0, 0};
  std::memcpy(&s.low, in + 4, 4);
  std::memcpy(&s.high, in + 8, 4);
  return s;
}

// The arguments are a run in CallSiteArguments, named by index and count, so sorting the calls or
// growing that vector leaves the reference valid.
struct CallSite {
  u32 returnAddress;
  u32 target;
  u32 targetProgram;
  u32 firstArgument;
  u32 argumentCount;
};
std::vector<CallSite> CallSites;
std::vector<CallSiteArgument> CallSiteArguments;
}  // namespace

u32 StoreComputedProgram(const ComputedStep* steps, u32 count) {
  // A program that is too long is stored with no steps, which still yields an entry: a variable
  // without a value.
  if (count > kMaxComputedSteps) count = 0;
  u8 bytes[kMaxComputedSteps * kStepBytes + 1];
  bytes[0] = static_cast<u8>(count);
  for (u32 i = 0; i < count; ++i) PackStep(steps[i], bytes + 1 + i * kStepBytes);
  return PoolAdd(1 + count * kStepBytes, bytes);
}

bool LoadComputedProgram(u32 handle, ComputedStep* steps, u32* count) {
  if (handle == 0) return false;
  u8 bytes[kMaxComputedSteps * kStepBytes + 1];
  const u32 length = PoolEntryText(handle, bytes, sizeof bytes);
  // The count byte must agree with the entry's length, so two steps need exactly 1 + 2 * 12 = 25
  // bytes.
  if (length == 0 || bytes[0] > kMaxComputedSteps || length != 1 + bytes[0] * kStepBytes) return false;
  *count = bytes[0];
  for (u32 i = 0; i < *count; ++i) {
    steps[i] = UnpackStep(bytes + 1 + i * kStepBytes);
    // By now count and some steps are already written, so the caller may use them only after a
    // true result.
    if (steps[i].op >= StepOpCount) return false;
  }
  return true;
}

void AddCallSite(u32 returnAddress, u32 target, u32 targetProgram, const CallSiteArgument* arguments, u32 count) {
  // The run's start is the vector's size before the insertion below, so this order matters.
  CallSites.push_back(
      CallSite{returnAddress, target, targetProgram, static_cast<u32>(CallSiteArguments.size()), count});
  CallSiteArguments.insert(CallSiteArguments.end(), arguments, arguments + count);
}

void SortCallSites() {
  // Stable, so of several calls with one return address the first added stays in front, where the
  // lookup finds it.
  std::stable_sort(CallSites.begin(), CallSites.end(),
                   [](const CallSite& a, const CallSite& b) { return a.returnAddress < b.returnAddress; });
}

// The binary search relies on SortCallSites having run after the last AddCallSite.
bool FindCallSiteArgument(u32 returnAddress, u32 reg, u32* target, u32* targetProgram, u32* program) {
  auto it = std::lower_bound(CallSites.begin(), CallSites.end(), returnAddress,
                             [](const CallSite& s, u32 address) { return s.returnAddress < address; });
  if (it == CallSites.end() || it->returnAddress != returnAddress) return false;
  for (u32 i = 0; i < it->argumentCount; ++i) {
    const CallSiteArgument& a = CallSiteArguments[it->firstArgument + i];
    if (a.reg != reg) continue;
    *target = it->target;
    *targetProgram = it->targetProgram;
    *program = a.program;
    return true;
  }
  // The call is known but gives no program for this register; the outputs are untouched.
  return false;
}

void ResetCallSites() {
  // Swapping with an empty vector releases the memory, which clear() would keep.
  std::vector<CallSite>().swap(CallSites);
  std::vector<CallSiteArgument>().swap(CallSiteArguments);
}
