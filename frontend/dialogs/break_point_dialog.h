// BreakPointDialog: the Break window's dialog that sets one software break
// point: its address, pass count and command.
#pragma once
#include <QDialog>
#include <QStringList>
#include <string>

class QComboBox;
class QLineEdit;

// Break addresses given in the dialogs, newest first.
extern QStringList BreakAddressHistory;

class BreakPointDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BreakPointDialog(QWidget* owner);
  // The break-point text the dialog sends: address, ',' pass count and,
  // with a command, ',' and the command; at most 127 characters.
  static std::string CommandTextOf(const std::string& address, const std::string& pass, const std::string& command);

 private:
  // Sets the break point through the core's bridge; closes when it was set.
  void Ok();
  QComboBox* address_;
  QLineEdit* pass_;
  QLineEdit* command_;
};

// Runs the dialog; true when a break point was set.
bool RunBreakPointDialog(QWidget* owner);
