// The History window's dialogs: the frame to jump to, the trace offset and
// the trigger events.
#pragma once
#include <QDialog>
#include <string>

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

// What the trigger-events dialog shows: the checked button of each group
// as its index in the group (-1 none), the event address and the delay.
struct TraceEventSettings {
  int mode = 0;     // ﾌﾘｰﾗﾝ, ｻﾝﾌﾟﾙ, ﾃﾞｨﾚｲﾄﾘｶﾞ
  int option = 0;   // なし, ﾄﾚｰｽ停止, 実行停止
  int clock = 0;    // 内部, 外部
  int status = -1;  // the status buttons in their order (see the dialog)
  std::string address;  // code page 932; empty without an event
  int delay = 0;
};
// The settings as the core holds them: the first enabled trace event (TRG)
// starts the delay after which sampling stops, counted by the trace mode
// (TRC); without an event the trace runs free. The simulated target's
// trace clock is its own.
TraceEventSettings CurrentTraceEventSettings();

// HistEventDialog: shows the trigger events; it sets nothing (OK does
// nothing, Cancel closes it).
class HistEventDialog : public QDialog {
  Q_OBJECT

 public:
  HistEventDialog(QWidget* owner, const TraceEventSettings& settings);
};

// Runs the dialogs; true after OK (the frame number in *frame).
bool RunFrameJumpDialog(QWidget* owner, u32* frame);
bool RunTraceOffsetDialog(QWidget* owner);
void RunTriggerEventsDialog(QWidget* owner);
