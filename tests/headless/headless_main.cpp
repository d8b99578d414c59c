// kestram-headless: starts the core with the given start-up options in the
// current directory, types each line of standard input (UTF-8) and prints
// the command area's rows when input ends or the core exits.
#include <iostream>
#include <string>

#include "tests/headless/headless_driver.h"

int main(int argc, char** argv) {
  std::string options;
  for (int i = 1; i < argc; ++i) {
    if (!options.empty()) options += ' ';
    options += argv[i];
  }
  HeadlessDriver driver;
  if (!driver.Start(options)) {
    std::cerr << "kestram-headless: the core could not be started\n";
    return 1;
  }
  std::string line;
  while (!driver.Exited() && std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    driver.TypeLine(Utf8ToCp932(line));
    driver.Heartbeat();
  }
  for (const std::string& box : driver.messageBoxes) std::cerr << "[box] " << box << '\n';
  std::cout << driver.CommandAreaText() << '\n';
  driver.Shutdown();  // as the frame closes: the state file is written
  return 0;
}
