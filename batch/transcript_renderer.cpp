// The transcript renderer: the output history's bytes as command-area lines.
#include "batch/transcript_renderer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/runtime/core_types.h"
#include "resources/cp932.h"

std::string Cp932ToUtf8(const std::string& text);

std::string RenderOutputLine(const std::string& bytes) {
  std::string line;
  RenderOutputLineInto(bytes, line);
  return line;
}

void RenderOutputLineInto(const std::string& bytes, std::string& line) {
  line.clear();
  line.reserve(bytes.size());
  size_t column = 0;
  auto put = [&](char c) {
    if (column == line.size())
      line += c;
    else if (column < line.size())
      line[column] = c;
    else
      line.append(column - line.size(), ' ') += c;
    ++column;
  };
  auto shows = [](u8 c) { return (c >= 0x20 && c < 0xFE) || c == 0x1B; };
  for (size_t i = 0; i < bytes.size(); ++i) {
    u8 c = static_cast<u8>(bytes[i]);
    if (column == line.size() && shows(c)) {  // a run of characters at the end
      size_t j = i + 1;
      while (j < bytes.size() && shows(static_cast<u8>(bytes[j]))) ++j;
      line.append(bytes, i, j - i);
      column += j - i;
      i = j - 1;
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\t') {
      const size_t blanks = 8 - column % 8;
      if (column == line.size()) {
        line.append(blanks, ' ');
        column += blanks;
      } else {
        for (size_t k = 0; k < blanks; ++k) put(' ');
      }
    } else if (c == 0xFE) {
    } else if (c == 0xFF) {
      if (i + 1 < bytes.size() && bytes[i + 1] >= '1' && bytes[i + 1] <= '7') ++i;
    } else if (c >= 0x20 || c == 0x1B) {
      put(static_cast<char>(c));
    }
  }
  line.resize(line.find_last_not_of(' ') + 1);
}

namespace {
// A line of bytes that show as they are and tabs, rendered: each tab the
// blanks up to the next multiple of 8, trailing blanks dropped. The tabs
// are found first (into tabs, kept from line to line), so that the line is
// sized once and its pieces copied straight into place.
void ExpandTabs(const std::string& bytes, std::string& line, std::vector<size_t>& tabs) {
  const char* const in = bytes.data();
  const size_t n = bytes.size();
  tabs.clear();
  for (const char* from = in; const void* tab = std::memchr(from, '\t', static_cast<size_t>(in + n - from));) {
    tabs.push_back(static_cast<size_t>(static_cast<const char*>(tab) - in));
    from = static_cast<const char*>(tab) + 1;
  }
  line.resize(n + 7 * tabs.size());
  char* const out = line.data();
  size_t from = 0, column = 0;
  for (size_t k = 0;; ++k) {
    const size_t to = k < tabs.size() ? tabs[k] : n;
    std::memcpy(out + column, in + from, to - from);
    column += to - from;
    if (k == tabs.size()) break;
    const size_t blanks = 8 - column % 8;
    std::memset(out + column, ' ', blanks);
    column += blanks;
    from = to + 1;
  }
  while (column > 0 && out[column - 1] == ' ') --column;
  line.resize(column);
}
}  // namespace

TranscriptRenderer::TranscriptRenderer(Sink sink) : sink_(std::move(sink)) {}

// The text is put together in one buffer kept from line to line.
void TranscriptRenderer::Emit(const Line& line, bool ended) {
  std::string& text = text_;
  if (!line.plain)
    RenderOutputLineInto(line.bytes, text);
  else
    ExpandTabs(line.bytes, text, tabs_);
  if (!line.ascii && !IsAsciiText(text)) text = Cp932ToUtf8(text);
  if (ended || !line.notes.empty()) text += '\n';
  for (const std::string& note : line.notes) (text += note) += '\n';
  sink_(text);
}

// Emptied in place: the line keeps its buffers for the next.
void TranscriptRenderer::Clear(Line& line) {
  line.bytes.clear();
  line.notes.clear();
  line.plain = true;
  line.ascii = true;
}

void TranscriptRenderer::Put(int c) {
  Line& current = Current();
  if (c < 0) {
    if (!current.bytes.empty()) {
      current.bytes.pop_back();
    } else if (haveEnded_) {  // the line feed is taken back: its line goes on
      Line& ended = Ended();
      ended.notes.insert(ended.notes.end(), current.notes.begin(), current.notes.end());
      Clear(current);
      current_ ^= 1;
      haveEnded_ = false;
    }
    return;
  }
  if (c == '\n') {
    if (haveEnded_) Emit(Ended(), true);
    current_ ^= 1;
    Clear(Current());
    haveEnded_ = true;
    return;
  }
  StartLine();
  current.bytes += static_cast<char>(c);
  if (!((c >= 0x20 && c < 0xFE) || c == 0x1B || c == '\t')) current.plain = false;
  if (c >= 0x80) current.ascii = false;
}

void TranscriptRenderer::PutPlain(const char* text, size_t n) {
  if (n == 0) return;
  StartLine();
  Current().bytes.append(text, n);
}

// The first byte of a line hands over the line before it.
void TranscriptRenderer::StartLine() {
  if (haveEnded_ && Current().bytes.empty()) {
    Emit(Ended(), true);
    Clear(Ended());
    haveEnded_ = false;
  }
}

void TranscriptRenderer::AddNote(const std::string& text) {
  Line& line = (Current().bytes.empty() && haveEnded_) ? Ended() : Current();
  line.notes.push_back(text);
}

void TranscriptRenderer::Finish() {
  if (haveEnded_) Emit(Ended(), true);
  haveEnded_ = false;
  Emit(Current(), false);
  lines_[0] = {};
  lines_[1] = {};
  current_ = 0;
}
