// THistoryWindow: the History window: the emulator's trace as a listing of
// one line per frame (the data view) or of the disassembled fetches with
// their symbol and source lines (the instruction view). The window keeps no
// text: it learns, frame by frame, where each formatter call's lines begin
// and asks the core for a frame's text whenever a row is painted.
#pragma once
#include <vector>

#include "core/trace/trace_history_requests.h"
#include "frontend/windows/tsub_window.h"

class THistoryWindow : public TSubWindow {
  Q_OBJECT

 public:
  THistoryWindow(int kind, const QString& title);

  const char* GetClassName() const override { return "HistoryWindow"; }
  int GetLine(int row, uint64_t line, char* text, u32 size) override;
  void Refresh(int reset) override;
  void KeyF3() override { ToggleView(); }
  void KeyF6() override { JumpToFrame(); }
  void KeyF7() override { ToggleSampling(); }
  void KeyF9() override { ShowTriggerEvents(); }
  int CommandState(int id) override;
  void RunCommand(int id) override;

  bool InstructionView() const { return (request_.header.viewBits & 1) != 0; }
  // The sampled frames (end - first of the stored range).
  u32 Frames() const { return frames_; }
  // Switches between the data and the instruction view, from the start.
  void ToggleView();
  // Asks for a frame number as shown and puts that frame on the cursor row.
  void JumpToFrame();
  // Puts the frame of display index n (relative to the first) on the
  // cursor row.
  void ShowFrame(u32 n);
  // Starts or stops trace sampling while the target runs; the listing
  // follows (the stopped trace, or the sampling notice again).
  void ToggleSampling();
  // Shows the trigger events (not while the trace samples).
  void ShowTriggerEvents();
  // The heartbeat's check while the target runs: a listing still shown
  // when the trace samples again gives way to the sampling notice.
  void FollowSampling();
  // The line of the listing where frame n's text begins (1 the first data
  // line); formats the frames before it when they are not known yet.
  uint64_t FirstLineOfFrame(u32 n);

 protected:
  void InitMenuPopup() override;

 private:
  // One formatter call of the instruction view: the state it starts from,
  // where its lines begin in the listing (0 the first data line) and how
  // many it gave. A call may give a frame's access line only, without
  // moving on to the next frame.
  struct Call {
    uint64_t firstLine;
    i32 frameIndex;
    i32 nextInstruction;
    u32 continuation;
    u32 lines;
  };
  // Learns calls until one covers data line d or the trace ends; the index
  // of that call, or -1.
  int64_t CallOfLine(uint64_t d);
  // Learns the next call; false at the end of the trace.
  bool LearnNextCall();
  // Formats a call (or the data view's frame) into the request's buffer
  // unless it holds it already.
  void Format(i32 frameIndex, i32 nextInstruction, u32 continuation);
  // The line count as far as the listing is known: every frame not yet
  // reached gives at least one line.
  void UpdateLineCount();
  // Forgets everything learnt about the trace.
  void ResetIndex();

  TraceTextRequest request_{};
  u32 frames_ = 0;
  // the rows show the sampling notice (the last refresh found the trace sampling)
  bool samplingShown_ = false;
  std::vector<Call> calls_;
  // where the next call starts
  i32 nextFrame_ = 0;
  i32 nextInstruction_ = 0;
  u32 nextContinuation_ = 0;
  uint64_t knownLines_ = 0;
  bool complete_ = false;
  // what the request's buffer holds: valid, and the state it was made from
  bool formatted_ = false;
  i32 formattedFrame_ = 0, formattedNext_ = 0;
  u32 formattedContinuation_ = 0;
  u16 formattedView_ = 0;
  std::vector<char> scratch_;
};
