// The memo window in the real application: "Memo.KS" read and written
// byte for byte in code page 932 with CR LF, saved on exit without asking
// (through a temporary file), a failed save told without losing the
// edit, the WordStar keys and the find dialog's direction.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <unistd.h>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/host/host_interface.h"
#include "core/target/register_file.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/memo_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/frame_test_support.h"
#include "tests/support/file_size_limit.h"

namespace {

// "メモ" notes with half-width kana, a full-width digit and a last line
// without a line break.
const std::string kMemoUtf8 = "デバッグ用メモ\r\nｾﾊﾟﾚｰﾀ と ｶﾅ、全角１２３\r\n\r\nlast line";

class MemoWindow : public FrameTest {
 protected:
  void TearDown() override {
    DialogExecHook = nullptr;
    FrameTest::TearDown();
  }
  void WriteMemo(const std::string& bytes) { std::ofstream(dir + "/Memo.KS", std::ios::binary) << bytes; }
  std::string MemoBytes() const {
    std::ifstream in(dir + "/Memo.KS", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TMemoWindow* Memo() const { return qobject_cast<TMemoWindow*>(WindowOfKind(KindMemo)); }
  void StartWithMemoOpen() {
    std::vector<std::string> lines = StandardProject();
    lines[1 + KindMemo] = LayoutLine(KindMemo, 400, 0, 780, 300, 0, 13);
    WriteProject(lines);
    ASSERT_EQ(Start(), -1);
    ASSERT_TRUE(Memo());
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Memo()->Editor(), key, modifiers);
  }
  QTextCursor Caret() const { return Memo()->Editor()->textCursor(); }
};

TEST_F(MemoWindow, ShiftJisTextIsReadAndWrittenByteExact) {
  const std::string bytes = ToCp932(QString::fromStdString(kMemoUtf8));
  WriteMemo(bytes);
  StartWithMemoOpen();
  EXPECT_EQ(Memo()->Editor()->toPlainText().toStdString(), "デバッグ用メモ\nｾﾊﾟﾚｰﾀ と ｶﾅ、全角１２３\n\nlast line");
  EXPECT_EQ(Memo()->Editor()->FileBytes(), bytes);
  SaveGrab(Memo(), "memo_japanese");
  // an edit is saved at exit without a question, then read back the same
  Memo()->Editor()->moveCursor(QTextCursor::End);
  Memo()->Editor()->insertPlainText("\n追記ｱﾘ");
  Exit(HostAnswerOk);
  EXPECT_EQ(boxes.size(), 1u) << "only the exit box";
  EXPECT_EQ(MemoBytes(), bytes + ToCp932(QString::fromUtf8("\r\n追記ｱﾘ")));
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(entry.path().filename().string().starts_with("Memo.KS.")) << "a temporary file was left";
}

TEST_F(MemoWindow, F3SavesAndAFailedSaveKeepsTheEditAndTellsTheUser) {
  WriteMemo("old\r\n");
  StartWithMemoOpen();
  Memo()->Editor()->setPlainText("new text");
  Memo()->Editor()->document()->setModified(true);
  Key(Qt::Key_F3);
  EXPECT_EQ(MemoBytes(), "new text");
  EXPECT_FALSE(Memo()->Editor()->document()->isModified());
  // a full disk: the old file stays as it was, the edit stays in the window
  Memo()->Editor()->setPlainText("a text longer than the room left on the disk");
  Memo()->Editor()->document()->setModified(true);
  FileSizeLimit full(8);  // a full disk, for root too
  Key(Qt::Key_F3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.startsWith("Memo.KSを保存できませんでした"));
  EXPECT_EQ(MemoBytes(), "new text");
  EXPECT_TRUE(Memo()->Editor()->document()->isModified());
  EXPECT_EQ(Memo()->Editor()->toPlainText(), "a text longer than the room left on the disk");
  // at exit the user chooses to keep running: nothing is lost
  answers = {HostAnswerOk, HostAnswerCancel};  // end the program? yes; end without the memo? no
  Action(24310)->trigger();
  Settle();
  EXPECT_TRUE(FrameOpen());
  EXPECT_EQ(Memo()->Editor()->toPlainText(), "a text longer than the room left on the disk");
  EXPECT_EQ(MemoBytes(), "new text");
}

TEST_F(MemoWindow, WordStarKeysMoveTheCaretOverLineBreaks) {
  WriteMemo("abc\r\nde\r\nfghij\r\n");
  StartWithMemoOpen();
  TEditMemo* e = Memo()->Editor();
  e->moveCursor(QTextCursor::Start);
  e->moveCursor(QTextCursor::EndOfLine);
  Key(Qt::Key_D, Qt::ControlModifier);  // end of a line: the start of the next
  EXPECT_EQ(Caret().blockNumber(), 1);
  EXPECT_EQ(Caret().positionInBlock(), 0);
  Key(Qt::Key_S, Qt::ControlModifier);  // start of a line: the end of the one before
  EXPECT_EQ(Caret().blockNumber(), 0);
  EXPECT_EQ(Caret().positionInBlock(), 3);
  Key(Qt::Key_X, Qt::ControlModifier);  // down keeps the column, cut to the line
  EXPECT_EQ(Caret().blockNumber(), 1);
  EXPECT_EQ(Caret().positionInBlock(), 2);
  Key(Qt::Key_C, Qt::ControlModifier);  // a page down stops on the last line
  EXPECT_EQ(Caret().blockNumber(), e->document()->blockCount() - 1);
  Key(Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(Caret().blockNumber(), e->document()->blockCount() - 2);
  const QString before = e->toPlainText();
  Key(Qt::Key_Q, Qt::ControlModifier);  // swallowed
  EXPECT_EQ(e->toPlainText(), before);
  Key(Qt::Key_Delete, Qt::ControlModifier);  // clears all
  EXPECT_TRUE(e->toPlainText().isEmpty());
}

TEST_F(MemoWindow, FindFollowsTheDirectionChosenInTheDialog) {
  WriteMemo("one\r\ntwo one\r\nthree one\r\n");
  StartWithMemoOpen();
  TEditMemo* e = Memo()->Editor();
  auto answer = [](const char* text, bool up) {
    return [text, up](QDialog* dialog) {
      dialog->findChild<QComboBox*>("combo101")->setEditText(QString::fromUtf8(text));
      dialog->findChild<QRadioButton*>(up ? "radio102" : "radio103")->setChecked(true);
      dialog->findChild<QPushButton*>("ok")->click();
      return dialog->result();
    };
  };
  e->moveCursor(QTextCursor::Start);
  DialogExecHook = answer("one", false);
  Key(Qt::Key_F4);
  EXPECT_EQ(Caret().blockNumber(), 0);
  Key(Qt::Key_L, Qt::ControlModifier);  // find next, downward
  EXPECT_EQ(Caret().blockNumber(), 1);
  e->moveCursor(QTextCursor::End);
  DialogExecHook = answer("one", true);
  Key(Qt::Key_F, Qt::ControlModifier);  // find, now upward
  EXPECT_EQ(Caret().blockNumber(), 2);
  Key(Qt::Key_F4, Qt::ControlModifier);  // find next keeps going up
  EXPECT_EQ(Caret().blockNumber(), 1);
  EXPECT_EQ(Memo()->searchDirection & 1, 0);
}

// F8 in the memo traces the target as in the data windows; Home goes back
// to the code window.
TEST_F(MemoWindow, RunKeysReachTheTargetAndHomeReturnsToTheCode) {
  for (const char* name : {"demo.elf", "demo.c", "crt0.S"})
    std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/" + name, dir + "/" + name);
  std::vector<std::string> lines = StandardProject();
  lines[1 + KindMemo] = LayoutLine(KindMemo, 400, 0, 780, 300, 0, 13);
  WriteProject(lines);
  ASSERT_EQ(Start({"-XC", "demo.elf"}), -1);
  ActivateWindowKind(KindMemo);
  Settle();
  const u32 before = ProgramCounter;
  const QString text = Memo()->Editor()->toPlainText();
  Key(Qt::Key_F8);
  Settle();
  Tick(3);
  EXPECT_NE(ProgramCounter, before) << "F8 traced";
  EXPECT_EQ(Memo()->Editor()->toPlainText(), text) << "no text from the key";
  Key(Qt::Key_Home);
  Settle();
  EXPECT_EQ(CurrentWindowKind, KindCode);
}

}  // namespace
