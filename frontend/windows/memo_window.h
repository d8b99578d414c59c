// TMemoWindow: the memo, a free-text notepad kept in "Memo.KS" (code page
// 932, CR LF): window kind 7 with the layout's colours and font, the data
// windows' run keys, the WordStar keys and the find dialog. It is saved on
// close without asking, through a temporary file and a rename; a failed
// save is told and loses nothing.
#pragma once
#include <QPlainTextEdit>

#include "frontend/windows/kmdi_child.h"

class TMemoWindow;

// The editor: a plain-text edit bound to the memo file.
class TEditMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  TEditMemo(TMemoWindow* owner, const QString& fileName);

  // The file ("" when the memo is not kept in a file).
  QString FileName() const { return fileName_; }
  // Reads the file; false when it is there but cannot be read.
  bool Load();
  // Writes the file through a temporary file and a rename; false (and the
  // file as it was) when that fails.
  bool Save();
  // Saves when modified; true when nothing was left unsaved.
  bool CanClose();
  // The memo's text as the file holds it (code page 932, CR LF).
  std::string FileBytes() const;

  void Find();
  void FindNext();
  // Runs one search from the caret; false when the text is not found.
  bool Search(const std::string& text, bool backward);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The WordStar keys; true when the key was one.
  bool WordStarKey(QKeyEvent* event);
  // Moves the caret by lines, keeping its column (cut to the line).
  void MoveLines(int lines);
  int PageLines() const;

  TMemoWindow* owner_;
  QString fileName_;
};

class TMemoWindow : public KMDIChild {
  Q_OBJECT

 public:
  TMemoWindow(int kind, const QString& title);
  ~TMemoWindow() override;

  TEditMemo* Editor() const { return editor_; }
  // The layout's colours and font on the editor.
  void ApplyColours();
  void SetWindowFont(const QFont& font) override;
  void RepaintWindow() override;
  // The keyboard goes to the editor whenever the memo becomes current.
  void Activated() override;
  QMenu* ChildMenu() override;
  int CommandState(int id) override;
  void RunCommand(int id) override;
  // The popup at a point of the editor (null: at the caret).
  void ShowPopup(const QPoint* at);
  // At exit: saves a modified memo; false when that failed and the user
  // chose to keep running.
  bool CanClose() override;
  // Search direction: bit 0 set searches downward.
  u16 searchDirection = 1;

 private:
  TEditMemo* editor_;
  QMenu* menu_ = nullptr;
};

// Registers the memo window's constructor with the window table.
void RegisterMemoWindow();
// Tells the user that the memo could not be saved (tests answer the box).
bool SayMemoNotSaved(QWidget* owner, bool exiting);
