// Writes the seed corpus of the DWARF 1 and vendor reader fuzz targets:
// compare.c and the readers' hand-made samples in each target's input
// layout, into the two directories given.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/debuginfo/loaders/formats/dwarf1_writer.h"
#include "tests/debuginfo/loaders/formats/vendor_writer.h"

namespace {
void Append32(std::vector<uint8_t>& out, size_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}
void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: format_corpus DWARF1-DIR VENDOR-DIR\n");
    return 2;
  }
  formats::ProgramDesc program = formats::CompareProgram();
  // The whole program, and smaller ones: the types alone, one function.
  std::vector<formats::ProgramDesc> programs{program};
  formats::ProgramDesc typesOnly = program;
  typesOnly.functions.clear();
  programs.push_back(typesOnly);
  formats::ProgramDesc oneFunction = program;
  oneFunction.globals.clear();
  oneFunction.functions.resize(1);
  programs.push_back(oneFunction);
  for (size_t i = 0; i < programs.size(); ++i) {
    const formats::Dwarf1Sections d = formats::WriteDwarf1(programs[i]);
    std::vector<uint8_t> input;
    Append32(input, d.debug.size());
    Append(input, d.debug);
    Append(input, d.line);
    Write(std::string(argv[1]) + "/seed" + std::to_string(i), input);
    const formats::VendorSections v = formats::WriteVendor(programs[i]);
    input.clear();
    Append32(input, v.debug.size());
    Append32(input, v.strings.size());
    Append(input, v.debug);
    Append(input, v.strings);
    Append(input, v.lines);
    Write(std::string(argv[2]) + "/seed" + std::to_string(i), input);
  }
  return 0;
}
