// TEnvDlg: the simulated target's CPU settings (ROM and RAM size, masked
// signals, wait time, CPU mode), read from and written to the emulator.
#pragma once
#include <QDialog>

#include "core/runtime/core_types.h"
#include "platform/emulator/zyn4w32.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class TEnvDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TEnvDlg(QWidget* owner);
  // Whether the settings could be read; when not, the lists stay empty, OK
  // is disabled and the emulator's message has been reported.
  bool ReadOk() const { return readOk_; }
  // The record the controls give (what OK writes).
  ZynEnvRec Record() const;

 private:
  void Ok();
  bool readOk_ = false;
  u16 chip_ = 0;
  QComboBox* rom_;
  QComboBox* ram_;
  QComboBox* wait_;
  QComboBox* mode_;
  QCheckBox* waitSignal_;
  QCheckBox* stop_;
  QCheckBox* nmi_;
  QCheckBox* reset_;
  QCheckBox* hldrq_;
  QPushButton* ok_;
};

// Runs the dialog; a record that cannot be read closes it at once (the
// emulator's message is shown) so nothing is ever written from empty lists.
bool RunEnvDialog(QWidget* owner);
// Binds the main menu's CPU environment command to the dialog.
void RegisterEnvDialog();
