// Build-time generator: reads the UTF-8 string table (strings.txt) and writes
// a C++ source that holds its entries sorted by id. Malformed lines, bad UTF-8
// and duplicate ids stop the build with a message naming the line.
//
//   string_table_gen <strings.txt> <output.cpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  long id;
  std::string text;  // UTF-8, escapes resolved
  bool supplied;
  int line;
};

const long kMaxId = 65535;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra;
    unsigned long cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Parses one non-comment line into entry; on failure sets error.
bool ParseLine(const std::string& line, Entry& entry, std::string& error) {
  size_t p = 0;
  while (p < line.size() && IsBlank(line[p])) ++p;
  size_t digits = p;
  long id = 0;
  while (p < line.size() && line[p] >= '0' && line[p] <= '9') {
    id = id * 10 + (line[p] - '0');
    if (id > kMaxId) {
      error = "id out of range 1.." + std::to_string(kMaxId);
      return false;
    }
    ++p;
  }
  if (p == digits) {
    error = "expected a decimal id";
    return false;
  }
  if (id < 1) {
    error = "id out of range 1.." + std::to_string(kMaxId);
    return false;
  }
  if (p >= line.size() || !IsBlank(line[p])) {
    error = "expected a blank after the id";
    return false;
  }
  while (p < line.size() && IsBlank(line[p])) ++p;
  if (p >= line.size() || line[p] != '"') {
    error = "expected a quoted text after the id";
    return false;
  }
  ++p;
  std::string text;
  bool closed = false;
  while (p < line.size()) {
    char c = line[p++];
    if (c == '"') {
      closed = true;
      break;
    }
    if (c == '\\') {
      if (p >= line.size()) break;
      char e = line[p++];
      switch (e) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        default:
          error = std::string("unknown escape \\") + e;
          return false;
      }
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      error = "control character inside the text (use an escape)";
      return false;
    }
    text += c;
  }
  if (!closed) {
    error = "unterminated text";
    return false;
  }
  while (p < line.size() && IsBlank(line[p])) ++p;
  bool supplied = false;
  if (p < line.size()) {
    if (line[p] != '#') {
      error = "unexpected characters after the text";
      return false;
    }
    size_t q = p + 1;
    while (q < line.size() && IsBlank(line[q])) ++q;
    if (line.compare(q, 4, "ours") == 0 &&
        (q + 4 == line.size() || !(std::isalnum(static_cast<unsigned char>(line[q + 4])))))
      supplied = true;
  }
  if (!IsValidUtf8(text)) {
    error = "text is not valid UTF-8";
    return false;
  }
  entry.id = id;
  entry.text = text;
  entry.supplied = supplied;
  return true;
}

// A C string literal that keeps every byte: printable ASCII as is, the rest
// as three-digit octal escapes (which cannot run into a following digit).
std::string Literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  out += '"';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <strings.txt> <output.cpp>\n", argv[0]);
    return 2;
  }
  const char* in_name = argv[1];
  std::ifstream in(in_name, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", in_name);
    return 1;
  }
  std::vector<Entry> entries;
  std::map<long, int> first_line;
  std::string line;
  int line_no = 0;
  int errors = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line_no == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] == '#') continue;
    Entry e{};
    std::string error;
    if (!ParseLine(line, e, error)) {
      std::fprintf(stderr, "%s:%d: error: %s\n", in_name, line_no, error.c_str());
      ++errors;
      continue;
    }
    e.line = line_no;
    auto [it, inserted] = first_line.emplace(e.id, line_no);
    if (!inserted) {
      std::fprintf(stderr, "%s:%d: error: duplicate id %ld (first at line %d)\n", in_name, line_no, e.id,
                   it->second);
      ++errors;
      continue;
    }
    entries.push_back(e);
  }
  if (errors) return 1;
  if (entries.empty()) {
    std::fprintf(stderr, "%s: error: no entries\n", in_name);
    return 1;
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });

  std::ostringstream out;
  out << "// Generated from strings.txt by string_table_gen. Do not edit.\n"
      << "#include \"resources/string_table_data.h\"\n\n"
      << "const StringTableEntry kStringTableEntries[] = {\n";
  for (const Entry& e : entries)
    out << "    {" << e.id << ", " << Literal(e.text) << ", " << (e.supplied ? "true" : "false") << "},  // line "
        << e.line << "\n";
  out << "};\n\nconst int kStringTableSize = " << entries.size() << ";\n";

  std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o << out.str();
    if (!o) {
      std::fprintf(stderr, "%s: cannot write\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "%s: cannot rename to %s\n", tmp.c_str(), argv[2]);
    return 1;
  }
  return 0;
}
