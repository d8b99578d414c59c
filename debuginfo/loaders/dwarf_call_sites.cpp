// Reading GNU's call sites into the store's call-site table.
#include "debuginfo/loaders/dwarf_call_sites.h"

#include <unordered_map>
#include <vector>

#include "debuginfo/loaders/dwarf_expression.h"
#include "debuginfo/loaders/dwarf_scopes.h"
#include "debuginfo/store/computed_places.h"
#include "debuginfo/store/global_symbols.h"

namespace {
struct PendingCallSite {
  u32 returnAddress;
  u32 calleeOffset;   // the called function's entry, kDwarfAbsent none
  u32 targetProgram;  // or its computed address
  std::vector<CallSiteArgument> arguments;
};
std::vector<PendingCallSite> Pending;
std::unordered_map<u32, u32> FunctionStarts;
constexpr u32 kAmbiguousStart = 0xFFFFFFFFu;
bool Open = false;  // the last call site takes the parameters that follow
}  // namespace

void BeginDwarfCallSites() {
  Pending.clear();
  FunctionStarts.clear();
  Open = false;
}

void NoteDwarfFunctionStart(u32 offset, u32 low) {
  // An abstract entry with two copies of code (GCC's f and the f.part.0 it
  // split off) names neither for sure.
  const auto [it, added] = FunctionStarts.emplace(offset, low);
  if (!added && it->second != low) it->second = kAmbiguousStart;
}

int NoteDwarfCallSite(const DwarfDie& die) {
  // A tail call does not return to the address it names: no caller's frame
  // stands there.
  Open = die.lowPc != kDwarfAbsent && !die.tailCall;
  if (!Open) return 0;
  PendingCallSite site{die.lowPc, die.originRef, 0, {}};
  if (!StoreDwarfExpression(die.callTarget, die.callTargetLength, true, &site.targetProgram)) return 3;
  Pending.push_back(std::move(site));
  return 0;
}

int NoteDwarfCallSiteParameter(const DwarfDie& die) {
  if (!Open || Pending.empty()) return 0;
  const DwarfLocation& l = die.location;
  if (l.kind != DwarfLocationRegister || l.baseRegister != 0) return 0;  // an argument on the stack
  u32 program = 0;
  if (!StoreDwarfExpression(die.callValue, die.callValueLength, true, &program)) return 3;
  if (program != 0) Pending.back().arguments.push_back(CallSiteArgument{l.value, program});
  return 0;
}

void EndDwarfCallSites() {
  for (const PendingCallSite& site : Pending) {
    if (site.arguments.empty()) continue;
    u32 target = 0;
    if (site.calleeOffset != kDwarfAbsent) {
      const auto it = FunctionStarts.find(site.calleeOffset);
      if (it != FunctionStarts.end()) {
        // Of two copies of code (they share their name too) the call
        // instruction names the one it calls.
        target = it->second != kAmbiguousStart ? it->second : kCallTargetInCode;
      } else if (const char* name = DwarfNameAtOffset(site.calleeOffset)) {
        // A function of another unit: its declaration here names it.
        u32 address = 0;
        if (*name != 0 && LookupCSymbolAddress(name, &address)) target = address;
      }
    }
    if (target == 0 && site.targetProgram == 0) continue;  // the callee is unknown
    AddCallSite(site.returnAddress, target, site.targetProgram, site.arguments.data(),
                static_cast<u32>(site.arguments.size()));
  }
  SortCallSites();
  std::vector<PendingCallSite>().swap(Pending);
  std::unordered_map<u32, u32>().swap(FunctionStarts);
  Open = false;
}
