// The line editor on the command area's last row.
#include "core/keys/line_editor.h"

#include "core/codeview/scroll_thumbs.h"

#include "core/macros/command_file_input.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/keys/input_history.h"
#include "debuginfo/store/symbol_name_index.h"
#include "core/keys/key_reader.h"
#include "core/console/output_history.h"
#include "core/runtime/parse.h"
#include "core/console/screen_services.h"
#include "core/console/prompt.h"
#include "core/console/text_screen.h"
#include "core/runtime/string_helpers.h"
#include "core/runtime/wildcard_match.h"

LineEditorStateRecord LineEditorState;
char LastKeyboardLine[EditLineSize];

namespace {
LineEditorStateRecord& E = LineEditorState;
// Message 129: a command-file line longer than the editor's line.
constexpr int LineTooLongMessage = 129;

bool IsLead(u32 i) { return i + 1 < E.length && IsLeadByte(static_cast<u8>(E.line[i])); }

// Length of the character at position i (1, or 2 for a double-byte one).
u32 CharAt(u32 i) { return IsLead(i) ? 2 : 1; }

// Start of the character before position i.
u32 CharBefore(u32 i) {
  u32 last = 0, p = 0;
  while (p < i) {
    last = p;
    p += CharAt(p);
  }
  return last;
}

int ColumnOf(u32 position) {
  int column = E.startColumn;
  for (u32 i = 0; i < position && i < E.length;) {
    u8 c = static_cast<u8>(E.line[i]);
    if (c == 9) {
      column = (column / 8 + 1) * 8;
      ++i;
    } else if (IsLead(i)) {
      column += 2;
      i += 2;
    } else {
      column += 1;
      ++i;
    }
  }
  return column;
}

void PlaceCursor() {
  ConsoleGotoXY(ColumnOf(E.cursor), E.row);
  PlaceEditCaret();
}

// The line as it stands goes into the output history behind the prompt, in
// place of what it was before, so that the history holds the typed line
// (and scrolling back while typing shows it).
void SyncOutputHistory() {
  if (!ConsoleOutputOn || ScreenArea != AreaCommand || !InsideInterpreter) return;
  u32 stored = (OutputHistory.write + OutputHistorySize - E.historyMark) % OutputHistorySize;
  ConsoleGotoXY(ScreenColumns, E.row);  // a BS beyond the last column only un-stores
  for (u32 i = 0; i < stored; ++i) AppendOutputHistory(8);
  ConsoleGotoXY(E.startColumn, E.row);
  for (u32 i = 0; i < E.length; ++i) AppendOutputHistory(static_cast<u8>(E.line[i]));
}

void Redraw() {
  SyncOutputHistory();
  ConsoleGotoXY(E.startColumn, E.row);
  i16 saved = TextAttribute;
  TextAttribute = E.prefilled ? 0x70 : 7;
  for (u32 i = 0; i < E.length; ++i) EchoEditChar(static_cast<u8>(E.line[i]));
  TextAttribute = 7;
  int end = ConsoleScreenState.cursorColumn;
  int clearTo = E.drawnEnd;
  if (clearTo > ScreenColumns) clearTo = ScreenColumns;
  for (int c = end; c < clearTo; ++c) ScreenPutChar(' ');
  E.drawnEnd = end;
  TextAttribute = saved == -1 ? 7 : saved;
  PlaceCursor();
}

void SetLine(const char* text) {
  E.length = CopyTextCut(E.line, E.maximum + 1, text);
  E.cursor = E.length;
  E.prefilled = false;
}

// Output while a key was awaited (a handler, a front-end call) moved the
// cursor: the line goes on where the output left it.
void FollowOutput() {
  if (ConsoleScreenState.cursorRow == E.row && ConsoleScreenState.cursorColumn == ColumnOf(E.cursor)) return;
  E.startColumn = ConsoleScreenState.cursorColumn;
  E.row = ConsoleScreenState.cursorRow;
  E.drawnEnd = E.startColumn;
  E.historyMark = OutputHistory.write;
}

void InsertChar(u8 c) {
  if (E.prefilled) {
    E.length = E.cursor = 0;
    E.prefilled = false;
    Redraw();
  }
  E.recallStarted = false;
  if (E.cursor < E.length && !E.insert) {
    // overwrite: the character at the cursor goes (both bytes of a pair)
    u32 n = CharAt(E.cursor);
    for (u32 i = E.cursor; i + n <= E.length; ++i) E.line[i] = E.line[i + n];
    E.length -= n;
  }
  if (E.length >= E.maximum) return;
  for (u32 i = E.length; i > E.cursor; --i) E.line[i] = E.line[i - 1];
  E.line[E.cursor++] = static_cast<char>(c);
  E.line[++E.length] = 0;
  Redraw();
}

void DeleteAt(u32 position) {
  if (position >= E.length) return;
  u32 n = CharAt(position);
  for (u32 i = position; i + n <= E.length; ++i) E.line[i] = E.line[i + n];
  E.length -= n;
  E.cursor = position;
  E.recallStarted = false;
  Redraw();
}

// The newest history line's characters from the cursor on ('1', 'c').
void CopyFromPreviousLine(bool rest) {
  if (E.cursor != E.length) return;
  char previous[EditLineSize];
  NewestHistoryLine(previous, sizeof previous);
  u32 n = 0;
  while (n < E.length && previous[n]) ++n;
  if (n < E.length) return;
  do {
    if (!previous[n] || E.length >= E.maximum) break;
    u32 size = (IsLeadByte(static_cast<u8>(previous[n])) && previous[n + 1]) ? 2 : 1;
    if (E.length + size > E.maximum) break;
    for (u32 k = 0; k < size; ++k) E.line[E.length++] = previous[n++];
  } while (rest);
  E.line[E.length] = 0;
  E.cursor = E.length;
  Redraw();
}

void Recall(bool older) {
  if (!E.recallStarted) {
    E.recallStarted = true;
    CopyTextCut(E.recallPrefix, sizeof E.recallPrefix, E.prefilled ? "" : E.line);
    StartHistoryRecall();
  }
  char found[EditLineSize];
  int got = RecallHistory(E.recallPrefix, found, sizeof found, older ? 1 : 0);
  if (!got) {
    // once more from the newest line (older) or from the oldest (newer)
    if (older)
      StartHistoryRecall();
    else
      StartHistoryRecallAtOldest();
    got = RecallHistory(E.recallPrefix, found, sizeof found, older ? 1 : 0);
  }
  if (!got) return;
  SetLine(found);
  Redraw();
}

// Hands the candidates to the front end's choice dialog, one per resume;
// true with the choice in E.choice.
template <class Candidate> bool RunChoiceDialog(bool history, u32 count, Candidate candidate) {
  if (!InsideInterpreter) return false;
  E.choice[0] = 0;
  ChoiceRequest& request = CoreRequestBlock.params.choice;
  request.historyLines = history ? 1 : 0;
  request.count = count;
  request.buffer = E.choice;
  RaiseGuiRequest(RequestChoice);
  for (u32 i = 0; i < count; ++i) {
    candidate(i, E.choice, EditLineSize);
    YieldToGui();
  }
  bool chosen = CoreRequestBlock.params.choice.buffer != nullptr;
  E.choice[EditLineSize - 1] = 0;
  return chosen;
}

void ChooseHistoryLine() {
  u32 count = HistoryLineCount();
  if (!count) {
    SetCoreStatus(1, StatusString);  // 722 "検索文字列が見つかりませんでした"
    return;
  }
  if (RunChoiceDialog(true, count, [](u32 i, char* out, u32 size) { HistoryLine(i, out, size); })) {
    char chosen[EditLineSize];
    CopyTextCut(chosen, sizeof chosen, E.choice);
    SetLine(chosen);
  }
  Redraw();
}

bool IsCompletionChar(u8 c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '?' || c == '*';
}

void CompleteSymbolName() {
  u32 start = E.cursor;
  while (start > 0 && IsCompletionChar(static_cast<u8>(E.line[start - 1]))) --start;
  // a trail byte that looks like an identifier character belongs to a pair
  if (start > 0 && start < E.cursor && CharBefore(start + 1) != start) ++start;
  char pattern[EditLineSize + 2];
  u32 n = 0;
  if (E.cursor - start >= 2 && E.line[start] == ':' && E.line[start + 1] == ':') pattern[n++] = '*';
  for (u32 i = start; i < E.cursor; ++i) pattern[n++] = E.line[i];
  pattern[n++] = '*';
  pattern[n] = 0;

  u32 count = 0;
  if (GlobalSymbolNameAt)
    for (u32 i = 0; const char* name = GlobalSymbolNameAt(i); ++i)
      if (SymbolNameMatches(pattern, name)) ++count;
  if (!count) {
    SetCoreStatus(1, StatusString);  // 722
    return;
  }
  u32 next = 0;  // index of the symbol after the last candidate handed over
  auto candidate = [&](u32, char* out, u32 size) {
    out[0] = 0;
    while (const char* name = GlobalSymbolNameAt ? GlobalSymbolNameAt(next++) : nullptr) {
      if (SymbolNameMatches(pattern, name)) {
        CopyTextCut(out, size, name);  // a longer name is cut to the line
        return;
      }
    }
  };
  if (RunChoiceDialog(false, count, candidate)) {
    // the name takes the place of the identifier before the cursor
    char result[EditLineSize];
    u32 r = 0;
    for (u32 i = 0; i < start && r < E.maximum; ++i) result[r++] = E.line[i];
    result[r] = 0;
    r += CopyTextCut(result + r, E.maximum + 1 - r, E.choice);
    u32 cursor = r;
    for (u32 i = E.cursor; i < E.length && r < E.maximum; ++i) result[r++] = E.line[i];
    result[r] = 0;
    SetLine(result);
    E.cursor = cursor < E.length ? cursor : E.length;
    if (E.cursor < E.length && CharBefore(E.cursor + 1) != E.cursor) ++E.cursor;
  }
  Redraw();
}

void RunLetter(u8 letter) {
  switch (letter) {
    case 'u': Recall(true); return;
    case 'n': Recall(false); return;
    case 'r':
      if (E.cursor >= E.length) {
        CopyFromPreviousLine(false);
        return;
      }
      E.cursor += CharAt(E.cursor);
      PlaceCursor();
      return;
    case 'l':
      if (E.cursor > 0) E.cursor = CharBefore(E.cursor);
      PlaceCursor();
      return;
    case 'i': E.insert = !E.insert; return;
    case 'd': DeleteAt(E.cursor); return;
    case 'a':
      E.cursor = 0;
      PlaceCursor();
      return;
    case 'f':
      if (E.cursor >= E.length) {
        CopyFromPreviousLine(true);
        return;
      }
      E.cursor = E.length;
      PlaceCursor();
      return;
    case '1': CopyFromPreviousLine(false); return;
    case 'c': CopyFromPreviousLine(true); return;
    case 'C': ClearEditLine(); return;
    case 'A':
      ResetInputHistory();
      ClearEditLine();
      return;
    case 'h': ChooseHistoryLine(); return;
    case 'H': CompleteSymbolName(); return;
    default: return;
  }
}

// The recall forms of a line ended with CR: "!text" and "!!". True when the
// line was replaced and editing goes on.
bool RecallOnEnter() {
  if (E.length < 2 || E.line[0] != '!') return false;
  char found[EditLineSize];
  if (E.line[1] == '!') {
    if (E.length != 2) return false;
    NewestHistoryLine(found, sizeof found);
  } else {
    StartHistoryRecall();
    if (!RecallHistory(E.line + 1, found, sizeof found, 1)) {
      SetCoreStatus(1, StatusString);  // 722: nothing starts with that text
      return true;
    }
  }
  SetLine(found);
  Redraw();
  return true;
}

// A typed line longer than the editor's line is refused whole (one beep and
// message 129): run cut short it would act on another operand (a file of a
// shorter name); what follows of it up to its CR is dropped, never run as a
// command of its own.
bool DiscardingLongLine = false;
bool LongLineBeeped = false;

// True when c belonged to the refused rest of a long line.
bool DiscardLongLineRest(u8 c) {
  if (c == 13) {
    DiscardingLongLine = LongLineBeeped = false;
    return true;
  }
  if ((c >= 32 && c != 0xFF) || c == 9) {
    if (!LongLineBeeped) HostBeep();
    LongLineBeeped = true;
    return true;
  }
  DiscardingLongLine = LongLineBeeped = false;  // any other key starts anew
  return false;
}

// A command-file line longer than the editor's line is not run in pieces:
// the file stops and the line is dropped.
void StopLongCommandFileLine() {
  CloseCommandFile();
  ReportError(LineTooLongMessage);
  ErrorWord = 0;
}

// A typed (or played, or pasted) line that does not fit: refused whole.
void RefuseLongTypedLine() {
  HostBeep();
  DiscardingLongLine = LongLineBeeped = true;
  ReportError(LineTooLongMessage);
  ErrorWord = 0;
}
}  // namespace

void EchoEditChar(u8 c) {
  if (c == 9) {
    int column = (ConsoleScreenState.cursorColumn / 8 + 1) * 8;
    while (ConsoleScreenState.cursorColumn < column) ScreenPutChar(' ');
    return;
  }
  ScreenPutChar(c);
}

void PlaceEditCaret() {
  if (CodeViewFocus) {
    PlaceBlockCursor(CodeViewCursorColumn, CodeViewCursorRow);
    HideCaret();
  } else {
    PublishCaret(ConsoleScreenState.cursorColumn, ConsoleScreenState.cursorRow);
  }
}

void ToggleCodeView() {
  CodeViewFocus = CodeViewFocus ? 0 : 1;
  if (CodeViewFocus) {
    int last = ConsoleScreenState.codeAreaLastRow;
    if (CodeViewCursorRow > last) CodeViewCursorRow = last > 0 ? last : 0;
    if (CodeViewCursorRow < 0) CodeViewCursorRow = 0;
  } else {
    RemoveBlockCursor();
  }
  if (E.active) PlaceCursor();
  else PlaceEditCaret();
}

void ResetLineEditor() {
  E = LineEditorStateRecord{};
  DiscardingLongLine = LongLineBeeped = false;
  LastKeyboardLine[0] = 0;
}

void ClearEditLine() {
  if (!E.active) return;
  E.length = E.cursor = 0;
  E.line[0] = 0;
  E.prefilled = false;
  E.recallStarted = false;
  Redraw();
}

int EditLine(char* buffer, u32 maximum, u32 flags) {
  if (!InsideInterpreter) return 0;  // nobody can type outside the coroutine
  if (maximum > EditLineMax) maximum = EditLineMax;
  E.maximum = maximum;
  E.insert = true;
  E.recallStarted = false;
  E.prefilled = (flags & 1) != 0;
  E.length = E.cursor = 0;
  E.line[0] = 0;
  if (E.prefilled) {
    E.length = CopyTextCut(E.line, maximum + 1, buffer);
    E.cursor = E.length;
    if (!E.length) E.prefilled = false;
  }
  E.startColumn = ConsoleScreenState.cursorColumn;
  E.row = ConsoleScreenState.cursorRow;
  E.drawnEnd = E.startColumn;
  E.historyMark = OutputHistory.write;
  E.active = true;
  struct ActiveGuard {
    ~ActiveGuard() { LineEditorState.active = false; }
  } guard;
  Redraw();
  for (;;) {
    PlaceCursor();
    // the command window's scroll bar shows where output and scroll-back left the view
    UpdateCommandScrollThumb();
    u8 c = GetKey();
    FollowOutput();
    if (c == 0) {
      if (!OutputHistory.notAtBottom) Redraw();
      continue;
    }
    if (OutputHistory.notAtBottom) {
      ScrollCommandArea(ScrollBottom);
      FollowOutput();
      Redraw();
    }
    if (DiscardingLongLine && DiscardLongLineRest(c)) continue;
    if ((c >= 32 && c != 0xFF) || c == 9) {
      if (E.length >= maximum && (E.insert || E.cursor >= E.length)) {
        if (LastKeySource == KeyFromCommandFile) StopLongCommandFileLine();
        else RefuseLongTypedLine();
        return 0;
      }
      InsertChar(c);
      continue;
    }
    switch (c) {
      case 8:
        if (E.prefilled) {
          E.prefilled = false;
          Redraw();
        }
        if (E.cursor > 0) DeleteAt(CharBefore(E.cursor));
        break;
      case 13:
        if (RecallOnEnter()) break;
        E.prefilled = false;
        CopyTextCut(buffer, EditLineSize, E.line);
        AddHistoryLine(E.line);
        return 1;
      case 0xFF:
        TextAttribute = 7;
        Redraw();
        break;
      case 27:
        if (PendingCommandLetter) {
          u8 letter = PendingCommandLetter;
          PendingCommandLetter = 0;
          RunLetter(letter);
          break;
        }
        if (!(flags & 0x80)) return 0;
        break;
      default:
        break;
    }
  }
}

void ReadKeyboardLine(char* buffer) {
  if (!InsideInterpreter) {
    buffer[0] = 0;
    return;
  }
  KeyMode = 1;
  struct ModeGuard {
    ~ModeGuard() { KeyMode = 0; }
  } guard;
  while (!EditLine(buffer, EditLineMax, 0x80)) PrintPrompt();
  // The history holds the line already; the output log gets it now, and
  // output goes on behind it.
  if (OutputHistory.notAtBottom) ScrollCommandArea(ScrollBottom);
  if (ConsoleOutputOn) {
    for (u32 i = 0; buffer[i]; ++i) {
      WriteOutputLogChar(static_cast<u8>(buffer[i]));
      LastOutputChar = static_cast<u8>(buffer[i]);
    }
  }
  ConsoleGotoXY(ColumnOf(E.length), E.row);
  CopyTextCut(LastKeyboardLine, sizeof LastKeyboardLine, buffer);
  HideCaret();
  RemoveBlockCursor();
}
