// TAboutDlg: the About box: the program's product name, version and legal
// notice from its version record.
#pragma once
#include <QDialog>

class KSVer;
class QLabel;

class TAboutDlg : public QDialog {
  Q_OBJECT

 public:
  TAboutDlg(QWidget* owner, const KSVer& version);
  QLabel* Text(int id) const;  // 100 product, 101 version, 102 legal notice

 private:
  QLabel* texts_[3];
};

// Shows the About box over the main window.
void ShowAboutBox(QWidget* owner);
