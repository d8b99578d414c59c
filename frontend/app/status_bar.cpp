// The status bar and its two text gadgets.
#include "frontend/app/status_bar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainter>
#include <QStatusTipEvent>

#include "frontend/windows/heartbeat.h"

namespace {
constexpr int kMargin = 1;       // left and right of a gadget's text
constexpr int kHintIndent = 5;   // the hint's distance from the left
constexpr int kAddressChars = 8;
}  // namespace

QFont TKSStatusBar::BarFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

// ---- the gadgets ------------------------------------------------------------------

TKSText::TKSText(int id, QWidget* parent) : QWidget(parent), id_(id) {
  setFont(TKSStatusBar::BarFont());
  setObjectName(id ? "AddressPane" : "MessageArea");
  // it paints every pixel of itself: the bar and the frame under it are
  // left alone when its text changes
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (id) {
    // eight characters whatever the text: never shrunk or grown to fit it
    QFontMetrics metrics(font());
    setFixedWidth(metrics.horizontalAdvance(QString(kAddressChars, QLatin1Char('0'))) + 2 * kMargin + 4);
  } else {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
}

void TKSText::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

QSize TKSText::sizeHint() const {
  QFontMetrics metrics(font());
  return QSize(id_ ? width() : metrics.horizontalAdvance(QString(10, QLatin1Char('0'))), metrics.height() + 4);
}

void TKSText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect inner = rect();
  QColor background, foreground;
  if (id_) {
    // the address pane: recessed, black on white
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
    inner.adjust(1, 1, -1, -1);
    background = Qt::white;
    foreground = Qt::black;
  } else {
    auto* bar = qobject_cast<TKSStatusBar*>(parentWidget());
    const int mode = bar ? bar->StatusMode() : 0;
    if (mode == 1 && !text_.isEmpty()) {
      background = QColor(255, 0, 0);
      foreground = Qt::white;
    } else if (mode == 2) {
      background = QColor(255, 255, 0);
      foreground = QColor(0, 0, 255);
    } else {
      background = palette().color(QPalette::Button);
      foreground = palette().color(QPalette::ButtonText);
    }
  }
  painter.fillRect(inner, background);
  painter.setPen(foreground);
  painter.setClipRect(inner);
  const QRect textRect = inner.adjusted(kMargin, 0, -kMargin, 0);
  if (id_ && DrawAsGlyphs(painter, textRect)) return;
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text_);
}

// The address pane's hexadecimal digits in its fixed-pitch font, placed as
// the text layout places them, without laying out the text again at every
// step; false where a character has no glyph of its own.
bool TKSText::DrawAsGlyphs(QPainter& painter, const QRect& textRect) {
  if (!raw_.isValid() || font() != rawFont_) {
    rawFont_ = font();
    raw_ = QRawFont::fromFont(rawFont_);
  }
  if (!raw_.isValid()) return false;
  const QList<quint32> glyphs = raw_.glyphIndexesForString(text_);
  if (glyphs.size() != text_.size() || glyphs.contains(0)) return false;
  const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  QPointF at(textRect.left(), textRect.top() + QFontMetrics(font()).ascent());
  for (const QPointF& advance : advances) {
    positions.append(at);
    at += advance;
  }
  QGlyphRun run;
  run.setRawFont(raw_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.drawGlyphRun(QPointF(0, 0), run);
  return true;
}

// ---- the bar ------------------------------------------------------------------------

TKSStatusBar::TKSStatusBar(QWidget* frame) : QStatusBar(frame) {
  setObjectName("TKSStatusBar");
  setFont(BarFont());
  setSizeGripEnabled(false);
  address_ = new TKSText(1, this);
  message_ = new TKSText(0, this);
  // both are permanent gadgets: Qt's own temporary messages never draw
  // over them (the hints come through SetHintText)
  addPermanentWidget(address_, 0);
  addPermanentWidget(message_, 1);
  if (frame) frame->installEventFilter(this);
}

void TKSStatusBar::SetStatusText(const QString& text, int mode) {
  statusMode_ = mode;
  message_->SetText(text);
  message_->update();
}

void TKSStatusBar::SetHintText(const QString& text) {
  hintShown_ = !text.isEmpty();
  // a core message of the second kind gives way: the legend returns after
  // the hint
  if (hintShown_ && (StatusTextCode & 0x2000)) StatusTextCode = 0;
  hint_ = text.section('\n', 0, 0);
  address_->setVisible(!hintShown_);
  message_->setVisible(!hintShown_);
  update();
}

void TKSStatusBar::paintEvent(QPaintEvent* event) {
  if (!hintShown_) {
    QStatusBar::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.setFont(font());
  painter.setClipRect(rect());
  painter.drawText(rect().adjusted(kHintIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, hint_);
}

bool TKSStatusBar::eventFilter(QObject* object, QEvent* event) {
  if (object == parent() && event->type() == QEvent::StatusTip) {
    SetHintText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QStatusBar::eventFilter(object, event);
}
