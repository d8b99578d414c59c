// kestram-headless: starts the core with the given start-up options in the
// current directory, types each line of standard input (UTF-8) and prints
// the command area's rows when input ends or the core exits.
#include <algorithm>
#include <iostream>
#include <string>
#include <thread>

#include "core/target/emulator_interface.h"
#include "core/host/program_exit.h"
#include "core/target/run_state.h"
#include "tests/headless/headless_driver.h"

namespace {
// The core asks to end the program (a bad or missing configuration file at
// start-up): keep the code so that the boxes are printed before leaving.
int ExitCode = 0;
bool ExitRequested = false;
}  // namespace

int main(int argc, char** argv) {
  ProgramExitHook = [](int code) {
    ExitCode = code;
    ExitRequested = true;
  };
  std::string options;
  for (int i = 1; i < argc; ++i) {
    if (!options.empty()) options += ' ';
    options += argv[i];
  }
  // The front end opens the emulator connection before the core starts.
  SharedTextBuffer[0] = 0;
  for (size_t i = 0; i < options.size() && i + 1 < SharedTextBufferSize; ++i) SharedTextBuffer[i] = options[i];
  SharedTextBuffer[std::min(options.size(), static_cast<size_t>(SharedTextBufferSize - 1))] = 0;
  if (OpenEmulator() != 0) {
    std::cerr << "kestram-headless: the emulator connection could not be opened\n";
    return 1;
  }
  HeadlessDriver driver;
  if (!driver.Start(options)) {
    CloseEmulator();
    std::cerr << "kestram-headless: the core could not be started\n";
    return 1;
  }
  std::string line;
  while (!ExitRequested && !driver.Exited() && std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    driver.TypeLine(Utf8ToCp932(line));
    driver.Heartbeat();
  }
  // A program left running in the background gets up to two seconds to stop
  // at a break point, so that its stop is reported like at the prompt.
  for (int tick = 0; tick < 40 && !ExitRequested && !driver.Exited() && TargetRunning(); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    driver.Heartbeat();
  }
  for (const std::string& box : driver.messageBoxes) std::cerr << "[box] " << box << '\n';
  std::cout << driver.CommandAreaText() << '\n';
  driver.Shutdown();  // as the frame closes: the state file is written
  driver.Stop();
  CloseEmulator();
  return ExitRequested ? (ExitCode & 0xFF) : 0;
}
