// The line editor on the command area's last row: insert and overwrite,
// cursor movement, copying from the previous line, history recall by prefix
// and by "!", the choice dialog for history lines and symbol-name
// completion (request 12).
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 EditLineSize = 256;  // 255 characters and the terminator
constexpr u32 EditLineMax = 255;

struct LineEditorStateRecord {
  char line[EditLineSize];
  u32 length;
  u32 cursor;
  u32 maximum;
  bool active;      // a line is being edited
  bool insert;      // insert mode (on at the start of a line)
  bool prefilled;   // a text to edit, replaced by the first typed character
  bool recallStarted;
  char recallPrefix[EditLineSize];
  int startColumn;  // the line's first screen cell
  int row;
  int drawnEnd;     // the column after the last cell drawn
  u32 historyMark;  // the output history's write position where the line begins
  char choice[EditLineSize];  // the buffer handed to the choice dialog
};
extern LineEditorStateRecord LineEditorState;

// The last line ReadKeyboardLine delivered (the executor may rewrite its own
// copies of it).
extern char LastKeyboardLine[EditLineSize];

// Reads one keyboard line into buffer (at least EditLineSize bytes): key
// mode 1 while editing, the line printed into the command area afterwards.
void ReadKeyboardLine(char* buffer);
// 1 when a line is complete (in buffer), 0 when it was cancelled. Flags
// bit 0: buffer holds a text to edit; bit 7: Esc does not cancel.
int EditLine(char* buffer, u32 maximum, u32 flags);
// Empties the line being edited (the run keys do before they run).
void ClearEditLine();
// Writes one character of the edited line to the screen.
void EchoEditChar(u8 c);
// Places the caret for the area that has the keys.
void PlaceEditCaret();
// Restores the editor's state at load.
void ResetLineEditor();
// Switches the keys between the command line and the code area.
void ToggleCodeView();
