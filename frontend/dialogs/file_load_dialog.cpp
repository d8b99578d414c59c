// The Load command's file dialog.
#include "frontend/dialogs/file_load_dialog.h"

#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"
#include "resources/string_table.h"

namespace {
// Narrows the dialog's list to programs while the first filter is chosen
// (Qt's name filters cannot say "no extension").
class ProgramFilter : public QSortFilterProxyModel {
 public:
  explicit ProgramFilter(QObject* parent) : QSortFilterProxyModel(parent) {}
  void SetProgramsOnly(bool on) {
    programsOnly_ = on;
    // Has the rows tested again; without it the list would keep showing the result of the previous
    // setting.
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!programsOnly_) return true;
    auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    // With any other source model names cannot be looked up, so nothing is hidden.
    if (!model) return true;
    // row and parent belong to the source model, so the index is taken from it and not from the
    // proxy.
    const QModelIndex index = model->index(row, 0, parent);
    // Directories stay visible so the user can still move through the tree.
    if (model->isDir(index)) return true;
    return TFileLoadKSDialog::IsProgramName(model->fileName(index));
  }

 private:
  // Starts on to match the first filter, since filterSelected is emitted only once the user picks
  // one.
  bool programsOnly_ = true;
};
}  // namespace

QStringList TFileLoadKSDialog::Filters() { return {ResText(902), ResText(903)}; }

bool TFileLoadKSDialog::IsProgramName(const QString& fileName) {
  const QString suffix = fileName.section('.', -1);
  // A single leading dot does not start an extension: "prog" and ".profile" pass here, while
  // "prog.c" goes on to the suffix test and fails.
  if (!fileName.contains('.') || (fileName.startsWith('.') && fileName.count('.') == 1)) return true;
  return suffix.compare("elf", Qt::CaseInsensitive) == 0 || suffix.compare("out", Qt::CaseInsensitive) == 0;
}

TFileLoadKSDialog::TFileLoadKSDialog(QWidget* owner, const QString& directory)
    : QFileDialog(owner, ResText(1406), directory) {
  setObjectName("TFileLoadKSDialog");
  // The proxy model works only in Qt's own dialog, not in the platform's native one.
  setOption(QFileDialog::DontUseNativeDialog);
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
  // every file reaches the proxy, which keeps the programs; the dialog
  // shows the filters' own texts
  setOption(QFileDialog::HideNameFilterDetails);
  const QStringList filters = Filters();
  setNameFilters({filters[0] + " (*)", filters[1]});
  auto* proxy = new ProgramFilter(this);
  setProxyModel(proxy);
  connect(this, &QFileDialog::filterSelected, this,
          [this, proxy](const QString& filter) { proxy->SetProgramsOnly(filter == nameFilters().value(0)); });
}

void TFileLoadKSDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  CenterOnMainWindow(this);
}

QString ChooseProgramFile(QWidget* owner, const QString& directory) {
  TFileLoadKSDialog dialog(owner, directory);
  if (ExecDialog(&dialog) != QDialog::Accepted) return QString();
  // value(0) yields an empty string for an empty list, which callers see as a cancel.
  return dialog.selectedFiles().value(0);
}
