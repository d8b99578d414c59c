// The memo window and its editor.
#include "frontend/windows/memo_window.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

#include <climits>

#include "core/host/host_files.h"
#include "core/host/host_interface.h"
#include "core/host/replacement_file.h"
#include "core/keys/state_file.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/find_dialog.h"
#include "frontend/host/message_box.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/layout_font.h"
#include "frontend/windows/tks_window.h"
#include "frontend/windows/window_table.h"

namespace {
// Edits a plain text memo that is tied to one file. The editor loads the file when it is built and
// writes it on F3 and when the window is asked to close; a failed save leaves the document marked
// as modified. Keys go through keyPressEvent, which tries the window hot keys, the function keys,
// the run keys and the WordStar keys before Qt's own editing. Menu, frame commands and keys end in
// the same editor methods, and searches share FindHistory and the window's searchDirection.
constexpr size_t kFindHistoryMax = 30;
constexpr u16 kCtrlAlt = KeyCtrl | KeyAlt;

// Newest first and without duplicates: a repeated text moves to the front, where FindNext looks,
// and the oldest drops out beyond 30. An empty text is ignored.
void AddToFindHistory(const std::string& text) {
  if (text.empty()) return;
  std::erase(FindHistory, text);
  FindHistory.insert(FindHistory.begin(), text);
  if (FindHistory.size() > kFindHistoryMax) FindHistory.resize(kFindHistoryMax);
}

KMDIChild* MakeMemoWindow(int kind, const QString& title) { return new TMemoWindow(kind, title); }

// The run keys of the memo, as in the data windows.
struct RunKey {
  int key;
  u16 command;  // PostInternalCommand
};
const RunKey RunKeys[] = {{Qt::Key_F5, 3}, {Qt::Key_F8, 2}, {Qt::Key_F10, 1}};
}  // namespace

// The result says whether to go on. When not exiting there is just an Ok button and the answer is
// true; when exiting, anything but Ok gives false.
bool SayMemoNotSaved(QWidget* owner, bool exiting) {
  const QString text = exiting ? "Memo.KSを保存できませんでした\nメモの変更は失われます。終了しますか"
                               : "Memo.KSを保存できませんでした\nメモの変更はこのウインドウに残っています";
  const int answer = ShowMessageBox(owner, text, "KESTRAM ERROR",
                                    exiting ? BoxButtons::OkCancelDefaultCancel : BoxButtons::Ok, BoxIcon::Exclamation);
  return !exiting || answer == HostAnswerOk;
}

// ---- the editor -----------------------------------------------------------------------------

TEditMemo::TEditMemo(TMemoWindow* owner, const QString& fileName) : owner_(owner), fileName_(fileName) {
  setObjectName("TEditMemo");
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(false);
  Load();
}

// No file name and no file yet both count as success and leave the memo empty; false means that an
// existing file could not be opened.
bool TEditMemo::Load() {
  if (fileName_.isEmpty()) return true;
  QFile file(fileName_);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  QString text = FromCp932(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  text.replace("\r\n", "\n");
  setPlainText(text);
  // Loading is not an edit, and without this mark CanClose could write back a memo nobody touched.
  document()->setModified(false);
  return true;
}

// The reverse of Load: line ends become CR LF again and the text goes back to code page 932.
std::string TEditMemo::FileBytes() const {
  QString text = toPlainText();
  text.replace('\n', "\r\n");
  return ToCp932(text);
}

bool TEditMemo::Save() {
  if (fileName_.isEmpty()) return false;
  // the old file stays whole until the new one is written out completely
  ReplacementFile file;
  if (!CreateReplacementAtPath(&file, QFile::encodeName(fileName_).constData())) return false;
  const std::string bytes = FileBytes();
  const u32 size = static_cast<u32>(bytes.size());
  // The write count comes back as a signed 32-bit number, so a larger text could not be checked
  // against it. A short write counts as a failure and drops the replacement.
  if (bytes.size() > INT_MAX || WriteFileBytes(file.handle, bytes.data(), size) != static_cast<i32>(size)) {
    DiscardReplacementFile(&file);
    return false;
  }
  if (!CommitReplacementFile(&file)) return false;
  // Cleared after the commit and not before, so that a failed save is tried again at closing.
  document()->setModified(false);
  return true;
}

// An unchanged memo, or one without a file to go to, closes without writing.
bool TEditMemo::CanClose() {
  if (!document()->isModified() || fileName_.isEmpty()) return true;
  return Save();
}

// One line less than fits, so that a page step keeps a line in common: 200 pixels at 16 per line
// give 12 - 1 = 11. The result is at least 1 even in a tiny window.
int TEditMemo::PageLines() const {
  const int line = std::max(1, fontMetrics().lineSpacing());
  return std::max(1, viewport()->height() / line - 1);
}

// Moves the cursor by whole lines, stopping at the first and last, and keeps the column where the
// line is long enough.
void TEditMemo::MoveLines(int lines) {
  QTextCursor cursor = textCursor();
  const int column = cursor.positionInBlock();
  const int last = document()->blockCount() - 1;
  const int target = std::clamp(cursor.blockNumber() + lines, 0, last);
  if (target == cursor.blockNumber()) return;
  const QTextBlock block = document()->findBlockByNumber(target);
  // A block's length counts its line separator, so length - 1 is the end of the text. Coming from
  // column 10 to a line of 4 characters gives min(10, 5 - 1) = 4, and the next move starts from
  // that column.
  cursor.setPosition(block.position() + std::min(column, block.length() - 1));
  setTextCursor(cursor);
}

void TEditMemo::Find() {
  std::string text;
  // Bit 0 of searchDirection set means forward. The dialog starts with the last direction used.
  bool backward = (owner_->searchDirection & 1) == 0;
  // Leaving the dialog without a search changes neither the direction nor the history.
  if (!AskSearchText(owner_, true, &text, &backward)) return;
  owner_->searchDirection = backward ? 0 : 1;
  AddToFindHistory(text);
  Search(text, backward);
}

// Repeats the newest text in the direction of the last search, and beeps when there is none.
void TEditMemo::FindNext() {
  if (FindHistory.empty() || FindHistory.front().empty()) {
    QApplication::beep();
    return;
  }
  Search(FindHistory.front(), (owner_->searchDirection & 1) == 0);
}

// Searches from the cursor with case respected. Qt's find selects a match and does not wrap around
// at the document's end or start, so a miss leaves the cursor alone and posts a status message.
bool TEditMemo::Search(const std::string& text, bool backward) {
  QTextDocument::FindFlags flags = QTextDocument::FindCaseSensitively;
  if (backward) flags |= QTextDocument::FindBackward;
  if (find(FromCp932(text), flags)) return true;
  SetCoreStatus(1, StatusString);  // 722 "検索文字列が見つかりませんでした"
  return false;
}

bool TEditMemo::WordStarKey(QKeyEvent* event) {
  const u16 mods = ModifierBitsOf(event->modifiers());
  // Ctrl must be held alone. Ctrl+C and Ctrl+X move the cursor here, so they do not reach Qt's
  // copy and cut; the menu names other keys for those.
  if (mods != KeyCtrl) return false;
  QTextCursor cursor = textCursor();
  switch (event->key()) {
    case Qt::Key_E:
      MoveLines(-1);
      return true;
    case Qt::Key_X:
      MoveLines(1);
      return true;
    case Qt::Key_S:
      cursor.movePosition(QTextCursor::PreviousCharacter);  // over the line break too
      setTextCursor(cursor);
      return true;
    case Qt::Key_D:
      cursor.movePosition(QTextCursor::NextCharacter);
      setTextCursor(cursor);
      return true;
    case Qt::Key_R:
      // View and cursor move by the same number of lines, so the cursor keeps roughly its place on
      // the screen. Moving the cursor alone would scroll just far enough to show it.
      verticalScrollBar()->setValue(verticalScrollBar()->value() - PageLines());
      MoveLines(-PageLines());
      return true;
    case Qt::Key_C:
      verticalScrollBar()->setValue(verticalScrollBar()->value() + PageLines());
      MoveLines(PageLines());
      return true;
    case Qt::Key_F:
      Find();
      return true;
    case Qt::Key_L:
      FindNext();
      return true;
    case Qt::Key_O:
      CycleWindow(0);
      return true;
    case Qt::Key_B:
      CycleWindow(1);
      return true;
    case Qt::Key_Q:
      return true;  // no prefix commands in the memo
    default:
      return false;
  }
}

void TEditMemo::keyPressEvent(QKeyEvent* event) {
  const u16 mods = ModifierBitsOf(event->modifiers());
  if (mods & KeyCtrl) {
    // the window hot keys first (Ctrl+Alt keys, Ctrl+Tab, Ctrl+0 to Ctrl+3)
    if (owner_->KeyDown(event) || mods == kCtrlAlt) return;
    if (event->key() == Qt::Key_Delete) {
      QTextCursor cursor = textCursor();
      cursor.select(QTextCursor::Document);
      cursor.removeSelectedText();  // one step of undo brings it back
      return;
    }
  }
  switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_Clear:
      // Without a code window the key is still taken and does nothing.
      if (ActiveCodeWindow) ActivateWindowKind(ActiveCodeWindow->Kind());
      return;
    case Qt::Key_F1:
      ToggleMaximize();
      return;
    case Qt::Key_F2:
      CycleWindow(mods & KeyCtrl ? 1 : 0);
      return;
    case Qt::Key_F3:
      // A memo without a file has nothing to save to, so F3 does nothing and shows no error.
      if (!fileName_.isEmpty() && !Save()) SayMemoNotSaved(owner_, false);
      return;
    case Qt::Key_F4:
      if (mods & KeyCtrl)
        FindNext();
      else
        Find();
      return;
    case Qt::Key_F10:
      // Any other F10 leaves the switch and is found among the run keys below.
      if (mods == KeyAlt) {
        owner_->ShowPopup(nullptr);
        return;
      }
      break;
    case Qt::Key_Escape:
      // The key does both: the command is posted and the editor still gets the event.
      PostInternalCommand(4);  // breaks a running target
      QPlainTextEdit::keyPressEvent(event);
      return;
    default:
      break;
  }
  // Modifiers are not looked at, so Shift+F8 acts as F8; Ctrl+Alt combinations have returned
  // above.
  for (const RunKey& k : RunKeys)
    if (k.key == event->key()) {
      PostInternalCommand(k.command);
      return;
    }
  if (WordStarKey(event)) return;
  QPlainTextEdit::keyPressEvent(event);
}

void TEditMemo::focusInEvent(QFocusEvent* event) {
  // Picks up the window's current font whenever the editor gets the focus.
  setFont(owner_->WindowFont());
  QPlainTextEdit::focusInEvent(event);
}

void TEditMemo::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint at = event->pos();
  owner_->ShowPopup(&at);
}

// ---- the window -----------------------------------------------------------------------------

TMemoWindow::TMemoWindow(int kind, const QString& title) : KMDIChild(kind, title) {
  setObjectName("MemoWindow");
  // An empty name marks a memo without a file: Load leaves it blank, and CanClose lets it go
  // without writing.
  const QString file = IsMemoFileUnavailable() ? QString() : QString::fromLatin1(MemoFileName);
  editor_ = new TEditMemo(this, file);
  // the memo has no title string of its own: like a file editor it is named
  // after its file ("メモ" when there is none), open or minimised
  if (title.isEmpty()) setWindowTitle(file.isEmpty() ? QString("メモ") : file);
  setWidget(editor_);
  ApplyColours();
}

// Qt deletes the child widgets in a base destructor that runs after this body, so the editor can
// still be used here. The result of this last save is not looked at.
TMemoWindow::~TMemoWindow() {
  // a frame that goes without closing still keeps the memo
  if (editor_) editor_->CanClose();
}

void TMemoWindow::ApplyColours() {
  const WindowLayoutRecord& r = Layout();
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::Base, LayoutColour(r.background));
  palette.setColor(QPalette::Text, LayoutColour(r.text));
  editor_->setPalette(palette);
  editor_->setFont(WindowFont());
}

void TMemoWindow::SetWindowFont(const QFont& font) {
  // The base must store the font first, since ApplyColours reads it back through WindowFont.
  KMDIChild::SetWindowFont(font);
  ApplyColours();
}

void TMemoWindow::RepaintWindow() {
  // The editor paints from its own palette and font, so changes to the record must be copied into
  // it before the repaint. This happens for a minimised window too, where the base returns early.
  ApplyColours();
  KMDIChild::RepaintWindow();
}

void TMemoWindow::Activated() {
  KMDIChild::Activated();
  // The keys are handled by the editor, so an activated window must pass the focus on to it.
  editor_->setFocus();
}

QMenu* TMemoWindow::ChildMenu() {
  // Built once and kept; later calls return the same menu, and its entries are enabled afresh each
  // time it opens.
  if (menu_) return menu_;
  menu_ = new QMenu("メモ(&M)", this);
  menu_->setObjectName("popup4103");
  struct Item {
    const char* text;
    std::function<void()> run;
  };
  const Item items[] = {
      {"元に戻す(&U)\tCtrl+Z", [this] { editor_->undo(); }},
      {nullptr, nullptr},
      {"切り取り(&T)\tShift+Del", [this] { editor_->cut(); }},
      {"コピー(&C)\tCtrl+Ins", [this] { editor_->copy(); }},
      {"貼り付け(&P)\tShift+Ins", [this] { editor_->paste(); }},
      {"削除(&D)\tDel", [this] { editor_->textCursor().removeSelectedText(); }},
      {nullptr, nullptr},
      {"すべて消去(&A)\tCtrl+Del",
       [this] {
         QTextCursor cursor = editor_->textCursor();
         cursor.select(QTextCursor::Document);
         cursor.removeSelectedText();
       }},
      {nullptr, nullptr},
      {"文字列の検索..(&F)\tF4 , Ctrl+QF", [this] { editor_->Find(); }},
      {"次を検索(&N)\tCtrl+F4 , Ctrl+L", [this] { editor_->FindNext(); }},
  };
  for (const Item& item : items) {
    if (!item.text) {
      menu_->addSeparator();
      continue;
    }
    // Qt shows the text after the tab as a key hint and binds no key to it.
    QAction* action = menu_->addAction(QString::fromUtf8(item.text));
    connect(action, &QAction::triggered, this, item.run);
  }
  QList<QAction*> actions = menu_->actions();
  // Entries are found by position with the separators counted: 0 undo, 2 cut, 3 copy, 4 paste, 5
  // delete. Adding or moving an item above means changing these numbers.
  connect(menu_, &QMenu::aboutToShow, this, [this, actions] {
    const bool selection = editor_->textCursor().hasSelection();
    actions[0]->setEnabled(editor_->document()->isUndoAvailable());
    actions[2]->setEnabled(selection);
    actions[3]->setEnabled(selection);
    actions[4]->setEnabled(CommandState(CmPaste) > 0);
    actions[5]->setEnabled(selection);
    actions.last()->setEnabled(CommandState(CmFindNext) > 0);
  });
  return menu_;
}

void TMemoWindow::ShowPopup(const QPoint* at) {
  QMenu* menu = ChildMenu();
  // Without a point, as from Alt+F10, the popup opens at the text cursor. Both kinds of point are
  // in viewport coordinates, hence the mapping.
  const QPoint point = at ? *at : editor_->cursorRect().bottomRight();
  menu->popup(editor_->viewport()->mapToGlobal(point));
}

int TMemoWindow::CommandState(int id) {
  switch (id) {
    case CmPaste: {
      const QMimeData* data = QApplication::clipboard()->mimeData();
      return data && data->hasText() ? 1 : 0;
    }
    case CmPageCopy:
      // Page copy means the selection in the memo, so it is greyed without one.
      return editor_->textCursor().hasSelection() ? 1 : 0;
    case CmFind:
      return 1;
    case CmFindNext:
      // The same test as in FindNext, so that an enabled command does not end in a beep.
      return !FindHistory.empty() && !FindHistory.front().empty() ? 1 : 0;
    default:
      return KMDIChild::CommandState(id);
  }
}

void TMemoWindow::RunCommand(int id) {
  switch (id) {
    case CmPaste:
      editor_->paste();
      return;
    case CmPageCopy:
      editor_->copy();
      return;
    case CmFind:
      editor_->Find();
      return;
    case CmFindNext:
      editor_->FindNext();
      return;
    default:
      KMDIChild::RunCommand(id);
  }
}

bool TMemoWindow::CanClose() {
  if (editor_->CanClose()) return true;
  // The question is asked after a failed save and just when QuitFlag is not set; with it set the
  // window closes without asking.
  if (!QuitFlag && !SayMemoNotSaved(this, true)) return false;  // keeps running with the memo as it is
  // This also keeps the destructor from trying the failed save again.
  editor_->document()->setModified(false);  // the user chose to end without it
  return true;
}

void RegisterMemoWindow() { RegisterWindowFactory(KindMemo, MakeMemoWindow); }
