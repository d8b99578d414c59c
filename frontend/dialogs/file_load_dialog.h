// TFileLoadKSDialog: the Load command's file dialog, centred over the main
// window. Its first filter shows the programs users have here: ELF files
// ("*.elf"), "*.out" and files without an extension; the second all files.
#pragma once
#include <QFileDialog>

class TFileLoadKSDialog : public QFileDialog {
  Q_OBJECT

 public:
  TFileLoadKSDialog(QWidget* owner, const QString& directory);

  // The filter texts, in the dialog's order.
  static QStringList Filters();
  // Whether the program filter shows a file of this name.
  static bool IsProgramName(const QString& fileName);

 protected:
  void showEvent(QShowEvent* event) override;
};

// Asks for a program file in directory; empty when cancelled.
QString ChooseProgramFile(QWidget* owner, const QString& directory);
