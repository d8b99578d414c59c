// TTrcModeDlg: the trace mode (delay count, the time stamp's divider, adding
// or clearing the total time) as a TRC command.
#pragma once
#include <QDialog>
#include <string>

class QLineEdit;
class QRadioButton;

class TTrcModeDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TTrcModeDlg(QWidget* owner);
  // "delay,divider,ADD" or ",CLEAR"; both texts end at their first blank or
  // control character.
  static std::string CommandTextOf(const std::string& delay, const std::string& divider, bool add);

 private:
  void Ok();
  QLineEdit* delay_;
  QLineEdit* divider_;
  QRadioButton* add_;
  QRadioButton* clear_;
};

bool RunTraceModeDialog(QWidget* owner);
