// RegSetDialog: the Register window's dialog that gives one register a new
// value (any expression the core evaluates).
#pragma once
#include <QDialog>
#include <QStringList>
#include <string>

class QComboBox;

class RegSetDialog : public QDialog {
  Q_OBJECT

 public:
  // name: the register as the window shows it ("R3(sp)", "PSW(5)");
  // history: the window's value history (its first text is shown).
  RegSetDialog(QWidget* owner, const std::string& name, QStringList* history);

 private:
  // Sets the register through the core's bridge; closes when it was taken.
  void Ok();
  QComboBox* combo_;
  std::string name_;
  QStringList* history_;
};

// Runs the dialog; true when the register was set.
bool RunRegSetDialog(RegSetDialog* dialog);
