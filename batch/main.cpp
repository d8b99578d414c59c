// kestram-headless: the debugger core without windows, as a batch tool. It
// starts the core with the given start-up options in the current directory,
// runs "init.mcr", types each line of standard input (UTF-8), reports every
// message box and status text as it happens and prints the session's
// command-area output as it comes. The exit status tells how it ended.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/host/host_interface.h"
#include "core/host/program_exit.h"
#include "core/keys/core_exit.h"
#include "core/runtime/startup_options.h"
#include "core/session/exec_gui_request.h"
#include "core/target/emulator_interface.h"
#include "core/target/run_state.h"
#include "batch/headless_driver.h"

namespace {
// Exit statuses.
constexpr int kEndOfInput = 0;
constexpr int kCouldNotStart = 1;
constexpr int kExitCommand = 2;
constexpr int kTimeLimit = 3;
constexpr int kWriteFailed = 4;
constexpr int kBadUsage = 64;

// The core asks to end the program (a bad or missing configuration file at
// start-up): keep the code so that the output is printed before leaving.
int ExitCode = 0;
bool ExitRequested = false;
bool InlineNotices = false;

// Set when the printed output could not be written (a full disk, a closed
// device): the session ends, and the exit status and standard error say so.
bool OutputFailed = false;

// Standard C streams, not iostreams: a short session then never builds the
// C++ locale.
void Print(FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

void PrintNotice(const std::string& kind, const std::string& text) {
  FILE* out = InlineNotices ? stdout : stderr;
  Print(out, '[' + kind + "] " + text + '\n');
  std::fflush(out);
}

// The next line of standard input without its line feed; false at its end.
bool ReadLine(std::string* line) {
  static char* buffer = nullptr;
  static size_t capacity = 0;
  const ssize_t got = getline(&buffer, &capacity, stdin);
  if (got < 0) return false;
  line->assign(buffer, static_cast<size_t>(got));
  if (!line->empty() && line->back() == '\n') line->pop_back();
  return true;
}

// Boxes shown before the driver takes over the host (the emulator
// connection is opened first, as the front end does).
int EarlyMessageBox(const char* text, const char* title, u32) {
  PrintNotice("box", Cp932ToUtf8(std::string(title) + ": " + text));
  return HostAnswerOk;
}

// Seconds as a decimal number with an optional fraction, in milliseconds;
// false when the text is no such number or is out of range.
bool ParseSeconds(const std::string& text, u32* ms) {
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  double seconds = std::strtod(text.c_str(), &end);
  if (*end || !(seconds > 0) || seconds > 86400.0) return false;
  *ms = static_cast<u32>(seconds * 1000.0 + 0.5);
  return *ms > 0;
}

// "--time-limit=ESC[,EXIT]": Esc after ESC seconds of one busy input, the
// session ends after EXIT seconds (ESC + 10 when not given; an EXIT not
// above ESC ends it without an Esc).
bool ParseTimeLimit(const std::string& value, u32* escapeMs, u32* giveUpMs) {
  size_t comma = value.find(',');
  if (!ParseSeconds(value.substr(0, comma), escapeMs)) return false;
  if (comma == std::string::npos) {
    *giveUpMs = *escapeMs + 10000;
    return true;
  }
  return ParseSeconds(value.substr(comma + 1), giveUpMs);
}

void PrintUsage() {
  std::fputs("usage: kestram-headless [--time-limit=ESC[,EXIT]] [--inline] [core options] [program] < commands\n"
             "  --time-limit=ESC[,EXIT]  seconds one input may keep the core busy: Esc is typed after ESC,\n"
             "                           the session ends with status 3 after EXIT (default ESC + 10)\n"
             "  --inline                 message boxes and status texts go into the printed output\n"
             "                           (standard output) instead of standard error\n"
             "exit status: 0 end of input, 2 EXIT, 3 time limit, 4 the output or the state file could not be\n"
             "written, 1 could not start\n",
             stderr);
}
}  // namespace

int main(int argc, char** argv) {
  ProgramExitHook = [](int code) {
    ExitCode = code;
    ExitRequested = true;
  };
  u32 escapeMs = 0, giveUpMs = 0;
  std::string options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--", 0) == 0) {
      if (arg.rfind("--time-limit=", 0) == 0 && ParseTimeLimit(arg.substr(13), &escapeMs, &giveUpMs)) continue;
      if (arg == "--inline") {
        InlineNotices = true;
        continue;
      }
      Print(stderr, "kestram-headless: unknown or bad option " + arg + '\n');
      PrintUsage();
      return kBadUsage;
    }
    if (!options.empty()) options += ' ';
    options += arg;
  }
  // The front end opens the emulator connection before the core starts.
  HostInterface.messageBox = EarlyMessageBox;
  std::string cp932 = Utf8ToCp932(options);
  size_t n = std::min(cp932.size(), static_cast<size_t>(SharedTextBufferSize - 1));
  std::memcpy(SharedTextBuffer, cp932.data(), n);
  SharedTextBuffer[n] = 0;
  if (OpenEmulator() != 0) {
    std::fputs("kestram-headless: the emulator connection could not be opened\n", stderr);
    return kCouldNotStart;
  }
  HeadlessDriver driver;
  driver.realTimeClock = true;
  driver.escapeAfterMs = escapeMs;
  driver.giveUpAfterMs = giveUpMs;
  driver.onNotice = [&driver](const std::string& kind, const std::string& text) {
    if (InlineNotices)
      driver.AddTranscriptNote('[' + kind + "] " + text);
    else
      PrintNotice(kind, text);
  };
  // The session's output is printed as it comes, without the blank rows the
  // screen starts with, and ends with a line feed; what the lines before
  // printed shows while a line keeps the core busy.
  driver.onBusy = [] {
    if (std::fflush(stdout) != 0) OutputFailed = true;
  };
  bool wroteOutput = false;
  char lastOutput = 0;
  driver.StreamTranscript(
      [&](const std::string& text) {
        size_t first = wroteOutput ? 0 : text.find_first_not_of('\n');
        if (first == std::string::npos || first == text.size()) return;
        // only this thread writes the output: its lines skip the stream's lock
        if (fwrite_unlocked(text.data() + first, 1, text.size() - first, stdout) != text.size() - first)
          OutputFailed = true;
        wroteOutput = true;
        lastOutput = text.back();
      },
      InlineNotices);
  if (!driver.Start(options)) {
    CloseEmulator();
    std::fputs("kestram-headless: the core could not be started\n", stderr);
    return kCouldNotStart;
  }
  auto going = [&] {
    if (std::ferror(stdout)) OutputFailed = true;
    return !OutputFailed && !ExitRequested && !driver.Exited() && !driver.TimedOut();
  };
  // The program named on the command line is loaded as the windowed
  // debugger loads it after its first paint: before "init.mcr" runs.
  if (going() && LoadFileGiven) {
    std::string name = LoadFileName;
    // the option text's blank behind the name is no part of the file's name
    while (!name.empty() && name.back() == ' ') name.pop_back();
    ExecGuiRequest(("L " + name).c_str(), ServiceLoadProgram);
  }
  // The first heartbeat, before any key: "init.mcr" runs now, as in the
  // front end, and not in the middle of the first typed line.
  if (going()) {
    driver.Heartbeat();
    driver.AwaitIdle();
  }
  std::string line;
  while (going() && ReadLine(&line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    driver.TypeLine(Utf8ToCp932(line));
    // the next line waits until the core is ready for it
    driver.AwaitIdle();
    if (going()) driver.Heartbeat();
    driver.ForgetRecords();
  }
  // A program left running in the background gets up to two seconds to stop
  // at a break point, so that its stop is reported like at the prompt.
  for (int tick = 0; tick < 40 && going() && TargetRunning(); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    driver.Heartbeat();
  }
  int status = kEndOfInput;
  if (driver.TimedOut())
    status = kTimeLimit;
  else if (ExitRequested)
    status = ExitCode & 0xFF;
  else if (driver.Exited())
    status = kExitCommand;
  driver.FinishTranscript();
  if (wroteOutput && lastOutput != '\n') std::fputc('\n', stdout);
  // As the frame closes: the state file is written. A box the exit shows
  // is printed behind the session's output as every other box is (with
  // --inline on standard output). A core that did not answer within the
  // time limit is not resumed again.
  driver.onNotice = PrintNotice;
  if (!driver.TimedOut()) driver.Shutdown();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) OutputFailed = true;
  driver.Stop();
  CloseEmulator();
  const bool stateLost = StateFileLostAtExit();
  if (OutputFailed) std::fputs("kestram-headless: the output could not be written\n", stderr);
  if (stateLost) std::fputs("kestram-headless: the state file KSTDRUVO.DAT could not be written\n", stderr);
  // a write that failed outweighs an ordinary end
  if ((OutputFailed || stateLost) && (status == kEndOfInput || status == kExitCommand)) status = kWriteFailed;
  return status;
}
