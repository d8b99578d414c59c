// The data windows' GUI tests: the real application on the demo program
// (GCC, DWARF 2) stopped at main, with chosen windows open, the rows of a
// line-list window as text and the answers to the next dialogs.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "tests/frontend/support/frame_test_support.h"

class QDialog;
class TKSWindow;

class DemoWindowsTest : public FrameTest {
 protected:
  void TearDown() override;

  // Copies the demo, opens the windows of the kinds given (the others stay
  // minimised as in the standard project), starts on "-XC demo.elf" and
  // runs to main. configLines replace the demo's configuration file.
  void StartDemo(const std::vector<int>& openKinds, const std::vector<std::string>& configLines = {});
  // Every row of a grid window as UTF-8 text (trailing blanks dropped).
  static std::vector<std::string> Rows(TKSWindow* w);
  static std::string Row(TKSWindow* w, int row);
  // Whether a row shows the text.
  static bool Shows(TKSWindow* w, const std::string& text);
  // The command window's output of a command line (the rows after it).
  std::string CommandOutput(const std::string& line);
  // Makes w the active window with the keyboard focus.
  void Focus(TKSWindow* w);
  // Answers the next dialogs in turn: each gets its dialog and says what
  // the test does with it; the dialogs seen are counted by caption.
  void Answer(std::vector<std::function<int(QDialog*)>> answers);
  // An answer that types text into the dialog's combo box (or edit) of the
  // object name and presses OK; an answer that presses Cancel.
  static std::function<int(QDialog*)> TypeAndOk(const char* control, const QString& text);
  static std::function<int(QDialog*)> Cancel();

  // When set, StartDemo hands it the project's lines before writing them.
  std::function<void(std::vector<std::string>*)> editProject;
  QStringList dialogsSeen;
  std::vector<std::function<int(QDialog*)>> pendingAnswers;
};
