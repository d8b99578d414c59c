// The headless driver: plays the front end for the core in tests and scripts.
#include "batch/headless_driver.h"
#include "batch/transcript_renderer.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <thread>

#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "core/host/host_interface.h"
#include "core/keys/key_reader.h"
#include "core/console/output_history.h"
#include "core/session/startup.h"
#include "resources/cp932.h"
#include "resources/string_table.h"

namespace {
HeadlessDriver* Current = nullptr;
// The real-time clock: the driver's clock value when it was first read in
// real time, and the host's milliseconds then.
bool RealTimeStarted = false;
u32 RealTimeBase = 0;
u64 RealTimeOriginMs = 0;
constexpr u64 kHeartbeatMs = 55;
constexpr u64 kEscapeRepeatMs = 1000;

u64 NowMs() {
  return static_cast<u64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
}

// The system tick count under the real-time clock: the host's coarse
// monotonic clock, fine to a few milliseconds and a third of the exact
// clock's cost to read (a busy command reads it at every key poll).
u64 TickNowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<u64>(ts.tv_sec) * 1000u + static_cast<u64>(ts.tv_nsec) / 1000000u;
}
// The status of a core that waits until the front end has shown MessageText.
constexpr u16 kTextStatusWait = 0x4000;

std::string Convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  std::string in = text;
  char* inp = in.data();
  size_t inLeft = in.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outp = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    out.append(buffer, outp - buffer);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      out += '?';  // undecodable byte
      ++inp;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

std::string SkipLeadingBreak(const char* text) {
  if (*text == '\n') ++text;
  while (*text >= 1 && *text <= 32) ++text;
  return text;
}

int DriverMessageBox(const char* text, const char* title, u32 kind) {
  if (Current) {
    Current->messageBoxes.push_back(Cp932ToUtf8(std::string(title) + ": " + text));
    if (Current->onNotice) Current->onNotice("box", Current->messageBoxes.back());
    if (kind != HostBoxOk) return Current->boxAnswer;
  }
  return HostAnswerOk;
}

u32 DriverTickCount() {
  if (!Current) return 0;
  if (Current->realTimeClock) {
    u64 now = TickNowMs();
    if (!RealTimeStarted) {
      RealTimeStarted = true;
      RealTimeBase = Current->clock;
      RealTimeOriginMs = now;
    }
    Current->clock = RealTimeBase + static_cast<u32>(now - RealTimeOriginMs);
    return Current->clock;
  }
  Current->clock += Current->clockStepPerRead;
  return Current->clock;
}

u32 DriverTimeOfDay() { return Current ? Current->timeOfDay : 0; }

void DriverSetClipboard(const char* text) {
  if (Current) Current->clipboard = text;
}

u32 DriverGetClipboard(char* buffer, u32 size) {
  if (!Current || size == 0) return 0;
  u32 n = static_cast<u32>(std::min<size_t>(Current->clipboard.size(), size - 1));
  std::memcpy(buffer, Current->clipboard.data(), n);
  buffer[n] = 0;
  return n;
}

void DriverShowHelp(u32 context) {
  if (Current) Current->helpContexts.push_back(context);
}

bool DriverStartSetup(const char* arguments) {
  if (Current) Current->setupRuns.push_back(arguments);
  return true;
}

void RunStdFunction(void* arg) { (*static_cast<const std::function<void()>*>(arg))(); }
}  // namespace

// Code page 932 and UTF-8 keep ASCII as it is.
std::string Cp932ToUtf8(const std::string& text) {
  if (IsAsciiText(text)) return text;
  return Convert(text, "UTF-8", "CP932");
}
std::string Utf8ToCp932(const std::string& text) {
  if (IsAsciiText(text)) return text;
  return Convert(text, "CP932", "UTF-8");
}

HeadlessDriver::HeadlessDriver() = default;

HeadlessDriver::~HeadlessDriver() { Stop(); }

bool HeadlessDriver::Start(const std::string& options, const std::string& directory, HeadlessGeometry geometry) {
  Stop();
  if (!directory.empty()) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) savedDirectory_ = cwd;
    if (chdir(directory.c_str()) != 0) return false;
  }
  ResetCoreForRestart();
  ForgetRecords();
  transcript_.clear();
  notes_.clear();
  timedOut_ = false;
  inputStartMs_ = NowMs();
  RealTimeStarted = false;
  Current = this;
  OutputHistoryTap = TapOutput;
  OutputHistoryRunTap = TapOutputRun;
  HostInterface.messageBox = DriverMessageBox;
  HostInterface.tickCount = DriverTickCount;
  HostInterface.beep = [] {};
  HostInterface.timeOfDay = DriverTimeOfDay;
  HostInterface.setClipboardText = DriverSetClipboard;
  HostInterface.getClipboardText = DriverGetClipboard;
  HostInterface.showHelp = DriverShowHelp;
  HostInterface.startSetupProgram = DriverStartSetup;
  ::CodeAreaRows = static_cast<i16>(geometry.codeRows);
  ::CommandAreaRows = static_cast<i16>(geometry.commandRows);
  CodeAreaColumns = static_cast<i16>(geometry.codeColumns);
  CommandAreaColumns = static_cast<i16>(geometry.commandColumns);
  std::string text = Utf8ToCp932(options);
  size_t n = std::min(text.size(), static_cast<size_t>(SharedTextBufferSize - 1));
  std::memcpy(SharedTextBuffer, text.data(), n);
  SharedTextBuffer[n] = 0;
  if (!StartInterpreter()) return false;
  running_ = true;
  exited_ = false;
  RunInterpreter();
  if (!exited_) {
    RecomputeScreenRows(11);  // the command window becomes active
    ConsoleWindowsReady = 1;
  }
  return true;
}

void HeadlessDriver::Stop() {
  if (running_) StopInterpreter();
  running_ = false;
  if (Current == this) {
    ResetHostInterface();
    OutputHistoryTap = nullptr;
    OutputHistoryRunTap = nullptr;
    Current = nullptr;
  }
  if (!savedDirectory_.empty()) {
    if (chdir(savedDirectory_.c_str()) != 0) {
    }
    savedDirectory_.clear();
  }
}

void HeadlessDriver::Shutdown() {
  if (!running_ || QuitFlag || PendingMessageId) return;
  for (int i = 0; i < 10; ++i) {
    KeySlots.character = 0;
    KeySlots.keyCode = 0xFFFF;
    GuiRequest = 0;
    if (!Resume()) break;
    RepaintDirty();
    bool done = GuiRequest == RequestExit;
    Dispatch();
    if (done) break;
  }
  exited_ = true;
}

u16 HeadlessDriver::WaitState() const { return CoreWaitState; }

bool HeadlessDriver::Resume() {
  ++resumes_;
  return EnterInterpreter();
}

void HeadlessDriver::RepaintDirty() {
  for (int area = 0; area < 2; ++area) {
    if (DirtyRects[area].bottom == 0) continue;
    repaints.push_back({area, DirtyRects[area]});
    DirtyRects[area].bottom = 0;
  }
  if (PendingCodeTitle) {
    titles.push_back(Cp932ToUtf8(PendingCodeTitle));
    PendingCodeTitle = nullptr;
  }
}

void HeadlessDriver::Dispatch() {
  u16 code = GuiRequest;
  if (code == 0) return;
  // the resumes a request makes of its own hand over no queued key
  struct NotFeeding {
    bool& flag;
    bool saved;
    ~NotFeeding() { flag = saved; }
  } notFeeding{feeding_, feeding_};
  feeding_ = false;
  requests.push_back({code, CoreRequestBlock.params});
  RequestParams& p = CoreRequestBlock.params;
  if (!(answer && answer(code, p))) {
    switch (code) {
      case RequestModuleDialog:
        if (p.module.list) p.module.list->chosen = NoModuleChosen;  // Cancel
        break;
      case RequestLineVisible:
        p.lineVisible.answer = 0;
        break;
      case RequestMessageBox: {
        std::string text = SkipLeadingBreak(MessageText);
        messageBoxes.push_back(Cp932ToUtf8("KESTRAM ERROR: " + text));
        NoteNotice("box", messageBoxes.back());
        if ((QuitFlag & 2) && boxAnswer == HostAnswerOk) {
          QuitFlag = 1;
          CoreWaitState = WaitForKey;
        }
        break;
      }
      case RequestChoice: {
        // the candidates come one per resume, each in the core's buffer
        choiceCandidates.clear();
        char* buffer = p.choice.buffer;
        u32 count = p.choice.count;
        for (u32 i = 0; i < count && buffer; ++i) {
          if (!Resume()) break;
          RepaintDirty();
          choiceCandidates.push_back(buffer);
        }
        RequestParams& q = CoreRequestBlock.params;
        if (choiceAnswer >= 0 && static_cast<size_t>(choiceAnswer) < choiceCandidates.size() && buffer) {
          std::strncpy(buffer, choiceCandidates[choiceAnswer].c_str(), 255);
          buffer[255] = 0;
          q.choice.buffer = buffer;
        } else {
          q.choice.buffer = nullptr;  // Cancel
        }
        break;
      }
      case RequestHelp:
        helpContexts.push_back(p.help.context);
        break;
      case RequestExit:
        exited_ = true;
        break;
      default:
        break;
    }
  }
  GuiRequest = 0;
}

void HeadlessDriver::RunInterpreter() {
  if (!running_ || exited_ || timedOut_ || PendingMessageId || GuiRequest) return;
  const bool timed = realTimeClock || escapeAfterMs || giveUpAfterMs;
  lastBeatMs_ = NowMs();
  for (int guard = 0; timed || guard < 1000000; ++guard) {
    if (!Resume()) break;
    RepaintDirty();
    Dispatch();
    if ((CoreWaitState & 1) || QuitFlag || exited_) break;
    if (timed) {
      BusyHeartbeat();
      if (timedOut_) break;
    }
  }
}

void HeadlessDriver::AwaitIdle() {
  while (running_ && !exited_ && !timedOut_ && !QuitFlag && !PendingMessageId && CoreWaitState == WaitBusy) {
    if (onBusy) onBusy();
    u64 now = NowMs();
    if (now - lastBeatMs_ < kHeartbeatMs)
      std::this_thread::sleep_for(std::chrono::milliseconds(kHeartbeatMs - (now - lastBeatMs_)));
    lastBeatMs_ = NowMs();
    Heartbeat();
    BusyHeartbeat();
  }
}

// While the core stays busy: the heartbeat's work every 55 ms, and the
// time limits of the input.
void HeadlessDriver::BusyHeartbeat() {
  u64 now = NowMs();
  if (realTimeClock && now - lastBeatMs_ >= kHeartbeatMs) {
    lastBeatMs_ = now;
    TakePendingMessage();
    TakeStatus();
  }
  u64 busy = now - inputStartMs_;
  if (giveUpAfterMs && busy >= giveUpAfterMs) {
    timedOut_ = true;
    NoteNotice("limit", "the core is still busy after " + std::to_string(busy) + " ms: the session ends");
    return;
  }
  if (escapeAfterMs && busy >= escapeAfterMs && (lastEscapeMs_ == 0 || now - lastEscapeMs_ >= kEscapeRepeatMs) &&
      !KeySlots.character && !KeySlots.keyCode) {
    lastEscapeMs_ = now;
    KeySlots.character = 27;
    KeySlots.modifiers = 0;
    NoteNotice("limit", "the core is still busy after " + std::to_string(busy) + " ms: Esc");
  }
}

void HeadlessDriver::NoteNotice(const char* kind, const std::string& text) {
  if (onNotice) onNotice(kind, text);
}

void HeadlessDriver::TapOutput(int c) {
  if (!Current) return;
  if (Current->stream_) {
    Current->stream_->Put(c);
    return;
  }
  std::string& t = Current->transcript_;
  if (c >= 0)
    t += static_cast<char>(c);
  else if (!t.empty())
    t.pop_back();
}

void HeadlessDriver::TapOutputRun(const u8* text, u32 n) {
  if (!Current) return;
  if (Current->stream_)
    Current->stream_->PutPlain(reinterpret_cast<const char*>(text), n);
  else
    Current->transcript_.append(reinterpret_cast<const char*>(text), n);
}

void HeadlessDriver::AddTranscriptNote(const std::string& text) {
  if (stream_) {
    if (streamNotes_) stream_->AddNote(text);
    return;
  }
  notes_.emplace_back(transcript_.size(), text);
}

std::string HeadlessDriver::Transcript(bool withNotes) const {
  std::string out;
  TranscriptRenderer renderer([&out](const std::string& text) { out += text; });
  size_t note = 0;
  auto notesUpTo = [&](size_t position) {
    for (; withNotes && note < notes_.size() && std::min(notes_[note].first, transcript_.size()) <= position; ++note)
      renderer.AddNote(notes_[note].second);
  };
  for (size_t i = 0; i < transcript_.size(); ++i) {
    notesUpTo(i);
    renderer.Put(static_cast<u8>(transcript_[i]));
  }
  notesUpTo(transcript_.size());
  renderer.Finish();
  return out;
}

void HeadlessDriver::StreamTranscript(std::function<void(const std::string&)> sink, bool withNotes) {
  stream_ = std::make_unique<TranscriptRenderer>(std::move(sink));
  streamNotes_ = withNotes;
}

void HeadlessDriver::FinishTranscript() {
  if (stream_) stream_->Finish();
  stream_.reset();
}

void HeadlessDriver::TakePendingMessage() {
  if (!PendingMessageId) return;
  const char* text = PendingMessageId == PendingEmulatorText ? EmulatorErrorText : ResString(PendingMessageId);
  pendingMessages.push_back(Cp932ToUtf8(SkipLeadingBreak(text)));
  NoteNotice("message", pendingMessages.back());
  PendingMessageId = 0;
}

void HeadlessDriver::TakeStatus() {
  u16 w = CoreStatusWord;
  if (!w) return;
  std::string text;
  if (w & 0x8000)
    text = ResString(700 + (w & 0x7FFF));
  else if (w & 0x4000)
    text = MessageText;
  else if (w == 0x1000) {
    text = SkipLeadingBreak(EmulatorErrorText);
    EmulatorErrorPending = 0;  // shown: the front end clears the flag
  }
  else
    text = SkipLeadingBreak(ResString(w & 0x0FFF));
  statusTexts.push_back(Cp932ToUtf8(text));
  NoteNotice("status", statusTexts.back());
  CoreStatusWord = 0;
}

void HeadlessDriver::Heartbeat(int ticks) {
  for (int i = 0; i < ticks; ++i) {
    if (!realTimeClock) clock += 55;
    // a beat that finds the core waiting for a key may start new work
    // (init.mcr, a background run's stop): the time limits count from it
    if (CoreWaitState != WaitBusy) {
      inputStartMs_ = NowMs();
      lastEscapeMs_ = 0;
    }
    TakePendingMessage();
    TakeStatus();
    RunInterpreter();
    TakeStatus();
  }
}

void HeadlessDriver::AwaitStatusTaken() {
  // A core that yields until its text status is shown reads no keys and
  // runs no posted call meanwhile; only the heartbeat takes the status. A
  // person's next key comes heartbeats later, so let them pass first.
  for (int i = 0; i < 10 && running_ && !exited_ && CoreStatusWord == kTextStatusWait; ++i) Heartbeat();
}

// What comes before every key the driver hands over.
void HeadlessDriver::BeforeKey() {
  AwaitStatusTaken();
  inputStartMs_ = NowMs();
  lastEscapeMs_ = 0;
  if (PendingMessageId) TakePendingMessage();
}

void HeadlessDriver::SendKey(u16 character, u16 keyCode, u16 modifiers) {
  BeforeKey();
  KeySlots.character = character;
  KeySlots.keyCode = keyCode;
  KeySlots.modifiers = modifiers;
  RunInterpreter();
}

void HeadlessDriver::TypeKeys(const std::vector<TypeAheadKey>& keys) { HandOverQueue(keys); }

// Keys typed from inside a hand-over (a dialog's answer that types) are a
// queue of their own: the outer queue goes on where it was afterwards.
void HeadlessDriver::HandOverQueue(std::vector<TypeAheadKey> keys) {
  const TypeAheadRecord outer = TypeAhead;
  const bool outerFeeding = feeding_;
  TypeAhead.next = keys.data();
  TypeAhead.end = keys.data() + keys.size();
  TypeAhead.readyForNextKey = oneKeyPerSwitch ? nullptr : QueuedKeyHook;
  // Each turn hands over one key as SendKey does; the core may take more
  // of the queue before it yields.
  while (TypeAhead.next != TypeAhead.end) {
    BeforeKey();
    LoadTypeAheadKey();
    feeding_ = true;
    RunInterpreter();
    feeding_ = false;
  }
  TypeAhead = outer;
  feeding_ = outerFeeding;
}

// At a wait for input with keys queued: when the core yields there, the
// resume loop ends (the wait's state is odd), and the next key goes in
// after BeforeKey. Where neither would do more than note the repaint and
// the time, they are done here and the core takes the key itself.
bool HeadlessDriver::ReadyForQueuedKey() {
  if (!feeding_ || GuiRequest || !(CoreWaitState & 1) || QuitFlag || exited_ || timedOut_ || !running_ ||
      PendingMessageId || CoreStatusWord == kTextStatusWait)
    return false;
  RepaintDirty();
  inputStartMs_ = lastBeatMs_ = NowMs();
  lastEscapeMs_ = 0;
  return true;
}

bool HeadlessDriver::QueuedKeyHook() { return Current && Current->ReadyForQueuedKey(); }

// Text bytes are character keys without modifiers.
void HeadlessDriver::TypeText(const std::string& cp932) {
  std::vector<TypeAheadKey> keys;
  for (char c : cp932) keys.push_back({static_cast<u8>(c), 0, 0});
  HandOverQueue(std::move(keys));
}

void HeadlessDriver::TypeLine(const std::string& cp932) {
  std::vector<TypeAheadKey> keys;
  for (char c : cp932) keys.push_back({static_cast<u8>(c), 0, 0});
  keys.push_back({13, 0, 0});
  HandOverQueue(std::move(keys));
}

void HeadlessDriver::SendInternal(u16 code, u16 scrollValue, u16 senderKind) {
  KeySlots.scrollValue = scrollValue;
  KeySlots.senderKind = senderKind;
  SendKey(0, code, 0);
}

void HeadlessDriver::RunInCore(std::function<void()> fn, bool bracketed) {
  AwaitStatusTaken();
  inputStartMs_ = NowMs();
  lastEscapeMs_ = 0;
  coreCall_ = std::move(fn);  // kept alive while the core may still run it
  PostCoreCall(RunStdFunction, &coreCall_, bracketed);
  RunInterpreter();
}

std::string HeadlessDriver::RowBytes(int row) const {
  if (row < 0 || row >= ScreenMaxRows) return {};
  std::string s;
  const ScreenCell* cells = ScreenRowCells(row);
  for (int col = 0; col < ScreenMaxColumns; ++col) {
    u8 c = cells[col].character;
    s += c ? static_cast<char>(c) : ' ';
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string HeadlessDriver::Row(int row) const { return Cp932ToUtf8(RowBytes(row)); }

std::vector<std::string> HeadlessDriver::CommandAreaRows() const {
  std::vector<std::string> rows;
  for (int row = AreaSlots[AreaCommand].top; row < ScreenRows; ++row) rows.push_back(Row(row));
  return rows;
}

std::string HeadlessDriver::CommandAreaText() const {
  std::vector<std::string> rows = CommandAreaRows();
  size_t first = 0;
  while (first < rows.size() && rows[first].empty()) ++first;
  std::string out;
  for (size_t i = first; i < rows.size(); ++i) {
    out += rows[i];
    if (i + 1 < rows.size()) out += '\n';
  }
  return out;
}

u8 HeadlessDriver::Attribute(int column, int row) const { return GetCellAttribute(column, row); }
int HeadlessDriver::CursorColumn() const { return ConsoleScreenState.cursorColumn; }
int HeadlessDriver::CursorRow() const { return ConsoleScreenState.cursorRow; }

std::vector<u16> HeadlessDriver::RequestCodes() const {
  std::vector<u16> codes;
  for (const Request& r : requests) codes.push_back(r.code);
  return codes;
}

void HeadlessDriver::ForgetRecords() {
  requests.clear();
  messageBoxes.clear();
  statusTexts.clear();
  pendingMessages.clear();
  titles.clear();
  repaints.clear();
  helpContexts.clear();
  setupRuns.clear();
}
