// A unit's functions' parameter lists into the store, each in the order its
// declaration gives, unnamed ones included.
#include "debuginfo/loaders/dwarf_parameters.h"

#include <cstddef>
#include <unordered_map>
#include <utility>

#include "debuginfo/loaders/dwarf_die.h"
#include "debuginfo/store/function_parameters.h"

namespace {
std::vector<DwarfParameterList> Lists;

// The lists of the unit's entries without code, by entry.
std::unordered_map<u32, const DwarfParameterList*> Abstracts;

bool Named(const char* name) { return name != nullptr && *name != 0; }

// A parameter for the store (an unnamed one without a name: it still takes
// its place in the call): 0, or 3 when the pool is full.
int Put(std::vector<FunctionParameter>& out, const char* name, u32 type, u32 record) {
  const NameHandle handle = Named(name) ? StoreName(name) : 0;
  if (Named(name) && handle == 0) return 3;
  out.push_back(FunctionParameter{handle, type, record});
  return 0;
}

// The function's parameters: in its abstract entry's order where it copies
// one (those it does not name itself have no place of their own), else in
// its own.
int Resolve(const DwarfParameterList& l, std::vector<FunctionParameter>& out, bool* variadic) {
  *variadic = l.variadic;
  const auto found = l.origin != kDwarfAbsent ? Abstracts.find(l.origin) : Abstracts.end();
  if (found == Abstracts.end()) {
    for (const DwarfParameterNote& p : l.parameters)
      if (const int r = Put(out, p.name, p.type, p.record)) return r;
    return 0;
  }
  const DwarfParameterList* abstract = found->second;
  *variadic = *variadic || abstract->variadic;
  std::vector<bool> taken(l.parameters.size(), false);
  for (const DwarfParameterNote& a : abstract->parameters) {
    const DwarfParameterNote* own = nullptr;
    for (std::size_t i = 0; i < l.parameters.size() && own == nullptr; ++i)
      if (!taken[i] && l.parameters[i].origin == a.offset) {
        taken[i] = true;
        own = &l.parameters[i];
      }
    const char* name = own != nullptr && Named(own->name) ? own->name : a.name;
    if (const int r = Put(out, name, own != nullptr ? own->type : a.type, own != nullptr ? own->record : 0))
      return r;
  }
  // Any the abstract entry does not declare follow in their own order.
  for (std::size_t i = 0; i < l.parameters.size(); ++i)
    if (!taken[i])
      if (const int r = Put(out, l.parameters[i].name, l.parameters[i].type, l.parameters[i].record)) return r;
  return 0;
}
}  // namespace

void NoteDwarfParameterList(DwarfParameterList list) { Lists.push_back(std::move(list)); }

int EndDwarfUnitParameters() {
  Abstracts.clear();
  for (const DwarfParameterList& l : Lists)
    if (l.block == 0) Abstracts.emplace(l.function, &l);
  int r = 0;
  std::vector<FunctionParameter> parameters;
  for (const DwarfParameterList& l : Lists) {
    if (l.block == 0 || r != 0) continue;
    parameters.clear();
    bool variadic = false;
    r = Resolve(l, parameters, &variadic);
    if (r == 0)
      AddFunctionParameters(l.block, parameters.data(), static_cast<u32>(parameters.size()), variadic,
                            l.origin != kDwarfAbsent);
  }
  Lists.clear();
  Abstracts.clear();
  return r;
}

void ClearDwarfParameterLists() {
  std::vector<DwarfParameterList>().swap(Lists);
  std::unordered_map<u32, const DwarfParameterList*>().swap(Abstracts);
}
