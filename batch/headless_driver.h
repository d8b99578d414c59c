// The headless driver: plays the front end for the core. It starts the core
// with start-up options in a directory, feeds keys, lines and internal
// commands, runs the resume loop as the front end does (repaint, carry out
// the request, repeat until the core waits or ends), emulates the 55 ms
// heartbeat's status handling and renders the screen's rows to UTF-8.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/runtime/front_end_protocol.h"
#include "core/runtime/type_ahead.h"
#include "core/console/text_screen.h"

class TranscriptRenderer;

std::string Cp932ToUtf8(const std::string& text);
std::string Utf8ToCp932(const std::string& text);

struct HeadlessGeometry {
  int codeRows = 12;
  int commandRows = 24;
  int codeColumns = 80;
  int commandColumns = 80;
};

class HeadlessDriver {
 public:
  struct Request {
    u16 code;
    RequestParams params;
  };
  struct Repaint {
    int area;  // 0 command, 1 code
    DirtyRect rect;
  };

  HeadlessDriver();
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  // Starts the core with the option text (UTF-8 converted to code page 932)
  // in directory (empty: the current one) and resumes it until it waits for
  // a key. Then the command window becomes the active console window.
  bool Start(const std::string& options, const std::string& directory = "", HeadlessGeometry geometry = {});
  void Stop();
  // The frame's destruction: unless the program is quitting or a message is
  // pending, the core is resumed with the exit command (at most 10 times)
  // until it leaves request 100.
  void Shutdown();

  // Input: one key event; text bytes as character keys; a line and Enter;
  // an internal command in the key-code slot. Input (and RunInCore) first
  // lets heartbeats pass while the core waits for its text status to be
  // shown, as the time before a person's next key would. Text and lines go
  // in as keys queued ahead of the core: where the driver would do nothing
  // between two keys but hand over the next one, the core takes it without
  // a switch; the core sees each key where it would see it one by one.
  void SendKey(u16 character, u16 keyCode = 0, u16 modifiers = 0);
  void TypeText(const std::string& cp932);
  void TypeLine(const std::string& cp932);
  // Key events queued ahead of the core and handed over as TypeText does.
  void TypeKeys(const std::vector<TypeAheadKey>& keys);
  // Every key of TypeKeys, TypeText and TypeLine costs its own switches, as
  // a key of the windowed front end does.
  bool oneKeyPerSwitch = false;
  // How often the driver resumed the core since it was made.
  u64 Resumes() const { return resumes_; }
  void SendInternal(u16 code, u16 scrollValue = 0, u16 senderKind = 11);
  // Runs fn on the core's stack inside the coroutine, in an abort bracket
  // unless bracketed is false. Returns when the core next waits.
  void RunInCore(std::function<void()> fn, bool bracketed = true);

  // The front end's resume loop.
  void RunInterpreter();
  // One 55 ms tick: the clock advances, a pending message is shown, the
  // core is resumed and its status is taken for the status bar.
  void Heartbeat(int ticks = 1);

  // Screen access.
  std::string Row(int row) const;  // UTF-8, trailing blanks removed
  std::string RowBytes(int row) const;
  std::vector<std::string> CommandAreaRows() const;
  // The command area's rows from the first non-empty one, joined by '\n'.
  std::string CommandAreaText() const;
  u8 Attribute(int column, int row) const;
  int CursorColumn() const;
  int CursorRow() const;

  bool Exited() const { return exited_; }
  u16 WaitState() const;

  // What the core asked for and showed.
  std::vector<Request> requests;
  std::vector<std::string> messageBoxes;  // UTF-8
  std::vector<std::string> statusTexts;   // UTF-8
  std::vector<std::string> pendingMessages;
  std::vector<std::string> titles;
  std::vector<Repaint> repaints;
  // Answers a request before the recorded defaults apply; return true when
  // the request was answered.
  std::function<bool(u16 code, RequestParams& params)> answer;
  // The choice dialog (request 12): the candidates the core handed over,
  // one per resume, and the index to choose (-1 Cancel).
  std::vector<std::string> choiceCandidates;  // code page 932
  int choiceAnswer = -1;
  // The answer given to boxes that ask OK or Cancel.
  int boxAnswer = 1;
  u32 clock = 1000;
  // Added to the clock at every read of the tick count (a busy core sees
  // time pass).
  u32 clockStepPerRead = 0;
  // The time of day the core reads, in milliseconds since midnight.
  u32 timeOfDay = 12u * 3600 * 1000;
  // The host's clipboard (code page 932), help calls and setup-program runs.
  std::string clipboard;
  std::vector<u32> helpContexts;
  std::vector<std::string> setupRuns;

  std::vector<u16> RequestCodes() const;
  // Drops what the core asked for and showed so far (the records above), so
  // that a long batch session does not keep them.
  void ForgetRecords();

  // Batch running (kestram-headless and tests of long-running commands).
  // With realTimeClock the tick count the core reads follows the host's
  // monotonic clock, and while the core stays busy with an input the driver
  // gives it the heartbeat every 55 ms of real time, as the front end's
  // timer does: pending messages and status texts are taken as they come.
  bool realTimeClock = false;
  // Limits on the real time the core may stay busy with one input (a key,
  // a line's Enter, a call run in the core), in milliseconds; 0: none. After escapeAfterMs
  // the driver types Esc (and again every second while the core stays
  // busy); after giveUpAfterMs it stops resuming the core, TimedOut() turns
  // true and no further input reaches the core.
  u32 escapeAfterMs = 0;
  u32 giveUpAfterMs = 0;
  bool TimedOut() const { return timedOut_; }
  // Lets heartbeats pass every 55 ms of real time while the core is busy
  // (it checks for keys between its work), with the time limits above
  // counted from the last input; returns when the core waits for a key,
  // has exited or the session timed out. Keys typed while the core is busy
  // would go to its break check, not to the command line.
  void AwaitIdle();
  // Hears of each message box ("box"), status text ("status"), pending
  // message ("message") and time-limit action ("limit") as it happens, with
  // its UTF-8 text.
  std::function<void(const std::string& kind, const std::string& text)> onNotice;
  // Called at every heartbeat while the core stays busy with a line.
  std::function<void()> onBusy;
  // The whole session's command-area output since Start (UTF-8), as the
  // output history took it: every line, not only the last screen. With
  // notes, the texts given to AddTranscriptNote follow the line during which
  // they were added, each on a line of its own.
  std::string Transcript(bool withNotes = false) const;
  void AddTranscriptNote(const std::string& text);
  // Hands the transcript to sink as it comes instead, line by line (with
  // the notes when withNotes), so that a long session keeps no output in
  // memory; Transcript then holds only what came before. FinishTranscript
  // hands over the last line. Set it before Start.
  void StreamTranscript(std::function<void(const std::string&)> sink, bool withNotes);
  void FinishTranscript();

 private:
  void RepaintDirty();
  void Dispatch();
  void TakeStatus();
  void TakePendingMessage();
  void AwaitStatusTaken();

  void BusyHeartbeat();
  bool Resume();
  void BeforeKey();
  void HandOverQueue(std::vector<TypeAheadKey> keys);
  bool ReadyForQueuedKey();
  static bool QueuedKeyHook();
  void NoteNotice(const char* kind, const std::string& text);
  static void TapOutput(int c);
  static void TapOutputRun(const u8* text, u32 n);

  std::function<void()> coreCall_;
  // Set while the resume loop hands over the queued keys (not while a
  // request's own resumes or a heartbeat run).
  bool feeding_ = false;
  u64 resumes_ = 0;
  bool timedOut_ = false;
  u64 inputStartMs_ = 0;
  u64 lastBeatMs_ = 0;
  u64 lastEscapeMs_ = 0;
  std::string transcript_;  // code page 932
  std::vector<std::pair<size_t, std::string>> notes_;
  std::unique_ptr<TranscriptRenderer> stream_;
  bool streamNotes_ = false;
  bool running_ = false;
  bool exited_ = false;
  std::string savedDirectory_;
};
