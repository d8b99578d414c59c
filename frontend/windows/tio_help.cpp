// The I/O window's help popup.
#include "frontend/windows/tio_help.h"

#include <QCloseEvent>
#include <QPainter>

#include "frontend/host/qt_text.h"
#include "iowindow/db/io_database.h"
#include "iowindow/db/io_guard.h"
#include "iowindow/db/io_reader.h"

// Pops up a help text and reads its lines again at each paint, keeping only their position, where
// 0 stands for no text. A close request merely hides the popup unless IoWindowClosing is set, so
// the owner can show it again through ShowHelp.
u16 IoWindowClosing = 0;

namespace {
// No help text runs longer than this many lines.
constexpr int HelpLineLimit = 200;
constexpr u32 HelpLineSize = 200;
}  // namespace

TIOHelp::TIOHelp(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle("I/O HELP");
  hide();
}

void TIOHelp::ShowHelp(const QString& caption, u32 position, const QRect& screenRect) {
  // Worked out before position_ is overwritten; the old value tells whether a text was already up.
  const bool keepPlace = position_ != 0 && isVisible();
  position_ = position;
  if (keepPlace)
    resize(screenRect.size());
  else
    setGeometry(screenRect);
  setWindowTitle(caption);
  update();
  show();
  // Hands activation back to the owner, so the popup does not keep the keyboard.
  if (parentWidget()) parentWidget()->activateWindow();
}

void TIOHelp::Forget() {
  position_ = 0;
  hide();
}

std::vector<std::string> TIOHelp::Lines() const {
  std::vector<std::string> lines;
  // a discarded or failed database has no file to read help from
  if (!position_ || !IoDatabaseReady() || IoHasError()) return lines;
  // Lines added before a failed read are still returned.
  IoGuardedCall<int>(
      [&] {
        IoSeekHelp(position_);
        char line[HelpLineSize];
        for (int n = 0; n < HelpLineLimit; ++n) {
          // The line that reports the end is itself part of the text, so it is added before the
          // loop stops.
          const int last = IoNextHelpLine(line, sizeof line);
          lines.emplace_back(line);
          if (last) break;
        }
        return 0;
      },
      1);
  return lines;
}

void TIOHelp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setFont(parentWidget() ? parentWidget()->font() : font());
  const int height = painter.fontMetrics().height();
  int y = 0;
  for (const std::string& line : Lines()) {
    painter.drawText(QRect(0, y, width(), height), Qt::AlignLeft | Qt::AlignVCenter, FromCp932(line));
    y += height;
  }
}

void TIOHelp::closeEvent(QCloseEvent* event) {
  if (IoWindowClosing) {
    event->accept();
    return;
  }
  Forget();
  event->ignore();
}
