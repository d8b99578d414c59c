// The History window's dialogs: the frame to jump to and the trace offset.
#pragma once
#include <QDialog>

#include "core/runtime/core_types.h"

class QLineEdit;

// HistFadrDialog: a frame number as shown, evaluated by the core.
class HistFadrDialog : public QDialog {
  Q_OBJECT

 public:
  explicit HistFadrDialog(QWidget* owner);
  // The evaluated frame number after OK (all 32 bits).
  u32 Frame() const { return frame_; }

 private:
  void Ok();
  QLineEdit* number_;
  u32 frame_ = 0;
};

// HistOffsetDialog: the trace display's start frame.
class HistOffsetDialog : public QDialog {
  Q_OBJECT

 public:
  explicit HistOffsetDialog(QWidget* owner);

 private:
  void Ok();
  QLineEdit* offset_;
};

// Runs the dialogs; true after OK (the frame number in *frame).
bool RunFrameJumpDialog(QWidget* owner, u32* frame);
bool RunTraceOffsetDialog(QWidget* owner);
