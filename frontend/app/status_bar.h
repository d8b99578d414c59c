// TKSStatusBar: the main frame's status bar: the address pane (the target's
// PC, eight fixed-pitch characters, black on white) and the message area
// that shows the legend, the core's status texts in their warning colours
// and, instead of both, the hint of a menu item or tool-bar button.
#pragma once
#include <QStatusBar>
#include <QRawFont>
#include <QWidget>

#include "core/runtime/core_types.h"

// One text gadget of the bar: the address pane (id 1) or the message area
// (id 0).
class TKSText : public QWidget {
  Q_OBJECT

 public:
  TKSText(int id, QWidget* parent);
  int Id() const { return id_; }
  QString Text() const { return text_; }
  void SetText(const QString& text);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool DrawAsGlyphs(QPainter& painter, const QRect& textRect);

  int id_;
  QString text_;
  QRawFont raw_;  // the glyphs of rawFont_
  QFont rawFont_;
};

class TKSStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  explicit TKSStatusBar(QWidget* frame);

  // The message area's text and colour mode: 0 normal, 1 white on red,
  // 2 blue on yellow.
  void SetStatusText(const QString& text, int mode);
  QString StatusText() const { return message_->Text(); }
  int StatusMode() const { return statusMode_; }
  // A hint (text, a line break, a short text) shown in place of the panes;
  // an empty text takes it away.
  void SetHintText(const QString& text);
  bool HintShown() const { return hintShown_; }
  QString HintText() const { return hint_; }
  TKSText* AddressPane() const { return address_; }
  TKSText* MessageArea() const { return message_; }
  // The fixed-pitch font of the bar.
  static QFont BarFont();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  TKSText* address_;
  TKSText* message_;
  int statusMode_ = 0;
  bool hintShown_ = false;
  QString hint_;
};
