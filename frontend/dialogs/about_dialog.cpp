// The About box.
#include "frontend/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/app/app_icon.h"
#include "frontend/app/version_info.h"
#include "frontend/dialogs/dialog_support.h"

// Shows three texts of a version record beside the program's icon. The constructor reads them into
// local strings, makes one label for each and copies the text in, so the record is not needed once
// it returns. ShowAboutBox builds the dialog from the program's own record and runs it modally.
TAboutDlg::TAboutDlg(QWidget* owner, const KSVer& version) : QDialog(owner) {
  setObjectName("TAboutDlg");
  setWindowTitle("KESTRAMについて");
  auto* outer = new QHBoxLayout(this);
  auto* icon = new QLabel(this);
  icon->setPixmap(KestramIcon().pixmap(48, 48));
  outer->addWidget(icon, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  outer->addLayout(column);
  std::string values[3];
  const bool present[3] = {version.GetProductName(&values[0]), version.GetFileVersion(&values[1]),
                           version.GetLegalNotice(&values[2])};
  for (int i = 0; i < 3; ++i) {
    texts_[i] = new QLabel(this);
    // Names run from text100 to text102, matching the ids that Text() takes.
    texts_[i]->setObjectName(QString("text%1").arg(100 + i));
    // a value the record lacks leaves its field empty
    if (present[i]) texts_[i]->setText(QString::fromUtf8(values[i]));
    column->addWidget(texts_[i]);
  }
  // Starts from the label's own font, so that only the weight of the product name changes.
  QFont big = texts_[0]->font();
  big.setBold(true);
  texts_[0]->setFont(big);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  box->button(QDialogButtonBox::Ok)->setText("了解");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  column->addWidget(box);
}

// Null for an id outside 100 to 102; the label stays owned by the dialog.
QLabel* TAboutDlg::Text(int id) const { return id >= 100 && id <= 102 ? texts_[id - 100] : nullptr; }

void ShowAboutBox(QWidget* owner) {
  // The temporary record lives until the constructor has returned, which is long enough.
  TAboutDlg dialog(owner, KSVer());
  CenterOnMainWindow(&dialog);
  ExecDialog(&dialog);
}
