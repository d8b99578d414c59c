// The interactive selection of an expression in the source view.
#include "core/keys/expression_selection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/codeview/code_view_selection.h"
#include "core/console/text_screen.h"
#include "core/keys/key_reader.h"
#include "core/keys/user_strings.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/string_helpers.h"
#include "core/watch/inspect_expression.h"
#include "core/watch/watch_list.h"

namespace {
constexpr u8 kSelected = 96, kPlain = 7;
constexpr u16 kSelectingKeyMode = 40;
// The function keys that act as letters while selecting (F6 to F9).
constexpr struct {
  // Function-key numbers are those of MapScanCode, where F1 is 11, so 16 is F6 and 19 is F9.
  int number;
  u8 letter;
} kLetterKeys[] = {{16, 'I'}, {17, 'W'}, {18, 'V'}, {19, 'G'}};
constexpr int kLeft = 6, kRight = 7;
constexpr int kFirstUserKey = 11, kLastUserKey = 20;
constexpr u32 kStatusCannotWatch = 4;  // "ｳｫｯﾁ登録できません"

// A run of bytes of one source line, painted on one screen row with one cell for each byte. steps_
// holds the byte count of each selected character and saved_ the former attribute of each painted
// cell, so width_ equals both the sum of steps_ and the size of saved_ until Forget empties
// saved_.
class Selection {
 public:
  Selection(const char* line, u32 column, int screenColumn, int row)
      : line_(line), length_(static_cast<u32>(std::strlen(line))), start_(column), screen_(screenColumn), row_(row) {}

  bool Begin() {
    // A cursor at or past the end of the line, or on an empty line, has nothing to select.
    if (start_ >= length_) return false;
    Extend();
    return true;
  }
  ~Selection() {
    for (size_t i = 0; i < saved_.size(); ++i) SetCellAttribute(screen_ + static_cast<int>(i), row_, saved_[i]);
  }
  // One character more or less (a Shift-JIS character counts as one).
  void Extend() {
    const u32 end = start_ + width_;
    if (end >= length_) return;
    // A lead byte that is the last byte of the line counts as one, which keeps the step inside the
    // text.
    const u32 step = IsLeadByte(static_cast<u8>(line_[end])) && end + 1 < length_ ? 2 : 1;
    // The whole character must fit the row: with screen_ 10 and width_ 3, a two-byte step ends at
    // 15, which may not exceed CodeAreaColumns.
    if (screen_ + static_cast<int>(width_ + step) > CodeAreaColumns) return;
    for (u32 i = 0; i < step; ++i) Mark(static_cast<int>(width_ + i));
    steps_.push_back(step);
    width_ += step;
  }
  void Shrink() {
    // The first character cannot be given back, so shrinking never empties the selection.
    if (steps_.size() <= 1) return;
    const u32 step = steps_.back();
    steps_.pop_back();
    for (u32 i = 0; i < step; ++i) {
      --width_;
      SetCellAttribute(screen_ + static_cast<int>(width_), row_, saved_.back());
      saved_.pop_back();
    }
  }
  // The view was drawn anew: its cells are no longer the selection's.
  void Forget() { saved_.clear(); }
  void Text(char* out, u32 size) const {
    // size must be at least 1, since size - 1 would wrap at 0.
    const u32 n = std::min(width_, size - 1);
    std::memcpy(out, line_ + start_, n);
    out[n] = 0;
  }

 private:
  void Mark(int offset) {
    const u8 old = GetCellAttribute(screen_ + offset, row_);
    saved_.push_back(old);
    // A cell that already has the selection's attribute is painted plain instead, so that it still
    // stands out.
    SetCellAttribute(screen_ + offset, row_, old == kSelected ? kPlain : kSelected);
  }
  // Borrowed, not copied: the caller's line buffer must outlive the selection.
  const char* line_;
  u32 length_;
  u32 start_;
  int screen_, row_;
  u32 width_ = 0;
  std::vector<u32> steps_;
  std::vector<u8> saved_;
};

// The selection's key mode and its legend (the one that names the selection's
// function keys) while it runs.
struct KeyModeGuard {
  KeyModeGuard() : saved(KeyModeStatus) {
    KeyModeStatus = kSelectingKeyMode;
    CoreRequestBlock.params.legend.keyModeTenth = 1;
    RaiseGuiRequest(RequestLegend);
  }
  ~KeyModeGuard() {
    KeyModeStatus = saved;
    // A saved mode of 20 gives legend 2; 0x8000 is mapped to 0 by hand because dividing it would
    // give 3276.
    CoreRequestBlock.params.legend.keyModeTenth = static_cast<u16>(saved == 0x8000 ? 0 : saved / 10);
    RaiseGuiRequest(RequestLegend);
  }
  u16 saved;
};

constexpr int kFunctionShown = 2;  // InspectAtCursor showed a function's source

bool Inspect(Selection& s, u16 flags) {
  s.Text(SharedTextBuffer, SharedTextBufferSize);
  const int result = InspectAtCursor(flags);
  // The destructor must not paint old attributes over the new view. steps_ and width_ stay as they
  // were, so no Shrink may follow; the result is nonzero here, and the key loop returns at once.
  if (result == kFunctionShown) s.Forget();
  return result != 0;
}
}  // namespace

bool SelectExpressionInteractively(char* out, u32 size) {
  // Emptied before any check, so a false return leaves an empty string in out.
  if (out && size) out[0] = 0;
  char line[1024];
  u32 column = 0;
  if (!out || size == 0 || !CursorSourceLine(line, sizeof line, &column)) return false;
  Selection s(line, column, CodeViewCursorColumn, CodeViewCursorRow);
  if (!s.Begin()) return false;
  // Created only after Begin succeeded, so a refused selection leaves mode and legend alone. Being
  // declared after s, it is destroyed first.
  KeyModeGuard mode;
  for (;;) {
    u8 c = 0;
    const int number = ReadMappedKey(&c);
    for (const auto& k : kLetterKeys)
      if (number == k.number) c = k.letter;
    if (number == kLeft) {
      s.Shrink();
      continue;
    }
    if (number == kRight) {
      s.Extend();
      continue;
    }
    // F6 to F9 lie in this range too, but the loop above gave them a letter, so c is not 0 and
    // they pass on to the switch. F1 stores string 0 and F10 string 9.
    if (number >= kFirstUserKey && number <= kLastUserKey && c == 0) {
      char text[UserStringSize];
      s.Text(text, sizeof text);
      SetUserString(number - kFirstUserKey, text);
      return false;
    }
    switch (static_cast<u8>(UpperAscii(static_cast<char>(c)))) {
      case '\r':
      case 'G': s.Text(out, size); return true;
      case '\t':
      case 'I':
        // A zero result from InspectAtCursor keeps the selection running, so the user can change
        // it and try again.
        if (Inspect(s, 0x8000)) return false;
        break;
      case 'V':
        if (Inspect(s, 0x8001)) return false;
        break;
      case 'W': {
        char text[1024];
        s.Text(text, sizeof text);
        if (AddWatch(WatchFromText, text) == 0) return false;
        SetCoreStatus(kStatusCannotWatch, StatusString);
        break;
      }
      case 27: return false;
      default: break;
    }
  }
}

namespace {
// The comma expression sets the hook during static initialisation and yields true; the constant
// exists for that side effect. Static initialisers in other source files cannot count on the hook
// being set yet.
[[maybe_unused]] const bool kSelectionSet = (InteractiveSelection = SelectExpressionInteractively, true);
}  // namespace
