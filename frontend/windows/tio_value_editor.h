// IOinputDialog: the I/O pane's in-place value editor: a border-less
// dialog with one edit lying over the edited cells; OK gives the text to
// the pane's check, a refused text beeps and the editor stays open.
#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;

class IOinputDialog : public QDialog {
  Q_OBJECT

 public:
  // The longest text the check is given.
  static constexpr int CheckedTextLimit = 100;

  IOinputDialog(QWidget* pane, const QRect& screenRect, const QString& text, int limit,
                std::function<bool(const QString&)> accept);
  // Runs modally (a test's dialog hook answers it); true when accepted.
  bool Run();
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit_;
  std::function<bool(const QString&)> check_;
};
