// The data-window GUI tests' fixture: the real application on the demo
// program (GCC, DWARF 2, stopped at main) with the Register, Stack, Back
// Trace and Break windows open beside the code and command windows.
#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "tests/frontend/support/frame_test_support.h"

class TSubWindow;
class TMainWindow;

class DataWindowTest : public FrameTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Copies the demo, writes the project and starts "-XC demo.elf" (the
  // start-up file runs to main): with the windows above open, or with the
  // project's lines given.
  void StartDemo();
  void StartDemo(const std::vector<std::string>& project);
  // The window of a kind, as a line-list window.
  TSubWindow* Window(int kind) const;
  // The window's visible rows (UTF-8, trailing blanks dropped).
  static std::vector<std::string> Rows(TSubWindow* w);
  // Line n of the window's list as GetLine gives it.
  static std::string Line(TSubWindow* w, uint64_t n);
  // The command window's rows, and whether one holds the text.
  std::vector<std::string> CommandRows() const;
  bool CommandShows(const std::string& text) const;
  // The code window, its rows (UTF-8) and the row with the PC fill (-1
  // none).
  static TMainWindow* Code();
  static std::vector<std::string> CodeRows();
  static int PcRow();
  // Makes the window the active child.
  void Activate(TSubWindow* w);
  // A key on the window's grid.
  void Key(TSubWindow* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
  // Lets the posted commands reach the core and its requests come back.
  void Serve();
  // The next dialog is answered by fill (controls by object name), then OK.
  void AnswerDialog(std::function<void(QDialog*)> fill);

 public:
  int beeps = 0;
  int dialogs = 0;
};
