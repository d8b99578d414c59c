// Writes the preset type file fuzzer's seeds into a directory: "__elfcom.elf"
// files holding type records built by the tests' type builder (structures
// in both member layouts, a union, an enumeration, arrays, pointers, an
// alias and a function), one pool page, and the same with the records
// spread over two pool pages.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/type_table.h"
#include "tests/support/type_builder.h"

namespace {
constexpr u32 kPage = 0x8000;

void Put16(std::vector<u8>& d, size_t at, u32 v) {
  d[at] = static_cast<u8>(v);
  d[at + 1] = static_cast<u8>(v >> 8);
}
void Put32(std::vector<u8>& d, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<u8>(v >> (8 * i));
}

// The records of ids FirstRecordTypeId.. in the file layout; every record
// goes on a fresh page once the page holds perPage of them.
std::vector<u8> PresetFile(u32 perPage) {
  const u32 used = TypeIdsUsed;
  std::vector<u8> typePage(kPage, 0);
  std::vector<std::vector<u8>> pool(1, std::vector<u8>(kPage, 0));
  u32 fill = 0, onPage = 0;
  for (u32 slot = 32; slot < used; ++slot) {
    TypeRecordView view{};
    if (!GetTypeRecord(FirstTableTypeId + slot, &view)) continue;
    if (onPage == perPage) {
      pool.emplace_back(kPage, 0);
      fill = onPage = 0;
    }
    std::vector<u8>& page = pool.back();
    Put32(typePage, slot * 4, static_cast<u32>(pool.size() + 1) << 16 | fill);
    if (view.length < 128) {
      page[fill++] = static_cast<u8>(view.length);
    } else {
      page[fill++] = static_cast<u8>(0x80 | view.length >> 8);
      page[fill++] = static_cast<u8>(view.length);
    }
    for (u32 i = 0; i < view.length; ++i) page[fill++] = view.data[i];
    ++onPage;
  }
  std::vector<u8> file(256, 0);
  Put16(file, 0, used * 4);
  Put16(file, 2, 1);
  Put16(file, 4, TypeSlotsPerPage);
  Put32(file, 6, used);
  Put16(file, 10, fill);
  Put16(file, 12, static_cast<u32>(pool.size()) + 2);
  file.insert(file.end(), typePage.begin(), typePage.end());
  for (const std::vector<u8>& page : pool) file.insert(file.end(), page.begin(), page.end());
  return file;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_preset_corpus DIRECTORY\n");
    return 2;
  }
  using namespace typetest;
  ResetDebugInfoStore();
  const TypeId point = AddStruct("point", 8, {{"x", 0x82, 0}, {"y", 0x82, 4}});
  const TypeId bits = AddStruct("flags", 4, {{"a", 0x86, 0, 3, 0}, {"b", 0x82, 0, 4, 3}}, true);
  AddStruct("value", 4, {{"i", 0x82, 0}, {"c", 0x80, 0}});
  AddStruct("segment", 300, {{"from", point, 0}, {"to", point, 292}, {"f", bits, 8}});
  AddArray(point, 3);
  AddArray(AddArray(0x82, 4), 2);
  AddEnum("color", 0x82, {{"RED", 0}, {"GREEN", 1}, {"BLUE", 2}});
  MakePointerType(point, QualPointer);
  AddAlias(MakePointerType(0x80, QualPointer));
  AddFunction(0x82);
  AddFunction(0);
  int n = 0;
  for (u32 perPage : {1000u, 5u}) {
    const std::vector<u8> file = PresetFile(perPage);
    std::ofstream(std::string(argv[1]) + "/seed" + std::to_string(n++), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  return 0;
}
