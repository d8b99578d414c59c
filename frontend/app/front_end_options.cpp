// Front-end options: "-D" and "@" on the command line, the option file and
// the bounded start-up option text.
#include "frontend/app/front_end_options.h"

#include <algorithm>
#include <cstring>

#include "core/runtime/front_end_protocol.h"
#include "frontend/app/project_file.h"

namespace {
// Finds the option at its first occurrence in upper, takes its name from
// original, and blanks the option in both. False for a missing closing quote.
bool TakeOption(std::string& upper, std::string& original, const char* option, std::string* name) {
  size_t at = upper.find(option);
  if (at == std::string::npos) return true;
  size_t start = at + std::strlen(option);
  size_t end;
  if (start < upper.size() && upper[start] == '"') {
    size_t close = upper.find('"', start + 1);
    if (close == std::string::npos) return false;
    *name = original.substr(start + 1, close - start - 1);
    end = close + 1;
  } else {
    end = start;
    while (end < upper.size() && static_cast<unsigned char>(upper[end]) >= '!') ++end;
    *name = original.substr(start, end - start);
  }
  for (size_t i = at; i < end; ++i) upper[i] = original[i] = ' ';
  return true;
}

bool StoreShared(const std::string& text) {
  if (text.size() >= SharedTextBufferSize) return false;
  std::memcpy(SharedTextBuffer, text.data(), text.size());
  SharedTextBuffer[text.size()] = 0;
  return true;
}
}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    const bool blank = std::any_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) < '!'; });
    if (!blank || a.find('"') != std::string::npos) {
      line += a;
      continue;
    }
    // One argument is one option however many blanks it holds: the name of
    // "-D" or "@" goes in quotes behind its option, as the parser takes it.
    size_t name = 0;
    if (a.size() >= 2 && a[0] == '-' && (a[1] == 'D' || a[1] == 'd'))
      name = 2;
    else if (a[0] == '@')
      name = 1;
    line += a.substr(0, name) + '"' + a.substr(name) + '"';
  }
  return line;
}

FrontEndOptions ParseFrontEndOptions(const std::string& commandLine) {
  FrontEndOptions o;
  o.upperCased = commandLine;
  for (char& c : o.upperCased)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (commandLine.empty()) return o;
  std::string upper = o.upperCased;
  std::string original = commandLine;
  if (!TakeOption(upper, original, "-D", &o.directory) || !TakeOption(upper, original, "@", &o.optionFile)) {
    o.ok = false;
    return o;
  }
  // The core's options take any letter case; the program's file name keeps
  // its own, which a case-sensitive file system needs.
  o.rest = " " + original + " ";
  return o;
}

bool ReadOptionFileText(const std::string& path, std::string* text) {
  std::string raw;
  if (!ReadWholeFile(path, &raw)) return false;
  if (!raw.empty() && raw.back() == 0x1A) raw.pop_back();
  text->clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      *text += "  ";
      ++i;
    } else {
      *text += raw[i];
    }
  }
  *text += ' ';
  return true;
}

bool SetSharedOptionText(const std::string& text) { return StoreShared(text); }

bool AppendSharedOptionText(const std::string& text) { return StoreShared(std::string(SharedTextBuffer) + text); }

bool PrependSharedOptionText(const std::string& text) { return StoreShared(text + SharedTextBuffer); }
