// Start-up and shut-down of the windowed debugger.
#include "frontend/app/app_main.h"
#include "frontend/windows/console_windows.h"
#include "frontend/windows/data_windows.h"
#include "frontend/windows/tio_window.h"

#include <QApplication>
#include <cstdio>
#include <unistd.h>

#include "core/host/program_exit.h"
#include "core/plugin/plugin_host.h"
#include "core/runtime/front_end_protocol.h"
#include "core/session/startup.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/front_end_options.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/app/program_directory.h"
#include "frontend/app/project.h"
#include "frontend/app/single_instance.h"
#include "frontend/dialogs/progress_dialog.h"
#include "frontend/dialogs/env_dialog.h"
#include "frontend/dialogs/states_dialog.h"
#include "frontend/dialogs/setup_color_dialog.h"
#include "frontend/dialogs/tool_bar_dialog.h"
#include "frontend/windows/memo_window.h"
#include "frontend/host/qt_translations.h"
#include "frontend/host/message_box.h"
#include "frontend/host/qt_host_interface.h"
#include "frontend/host/qt_text.h"
#include "iowindow/db/io_definition_file.h"
#include "iowindow/wiring/io_core_services.h"
#include "resources/string_table.h"

namespace {
// Runs the windowed debugger from its arguments to its exit code. KestramMain creates the
// QApplication, lets StartKestram set up the services, windows, options and frame, and enters the
// event loop unless an early exit code came back. A fatal core failure does not exit on the spot:
// CoreEndsProgram stores its code and raises QuitFlag, and KestramExitCode prefers that code once
// the loop has ended.
int CoreExitCode = 0;
bool CoreEndedProgram = false;

void CoreEndsProgram(int code) {
  // a fatal start-up failure of the core: the frame closes without asking
  CoreExitCode = code;
  CoreEndedProgram = true;
  QuitFlag = 1;
}
}  // namespace

int StartKestram(const std::vector<std::string>& arguments, std::unique_ptr<TMDIApp>* app) {
  InitStringTable();
  InstallQtJapaneseTexts();
  ProgramDirectory = ProgramDirectoryOf(arguments.empty() ? "" : arguments[0].c_str());
  SetIoDefinitionDirectory(ProgramDirectory.c_str());
  InstallIoCoreServices();
  // A second instance leaves here, before the core is reset or any window kind is registered.
  if (!AcquireSingleInstance()) {
    ShowMessageBox(nullptr, "すでにKESTRAMが起動しています", "KESTRAM ERROR", BoxButtons::Ok, BoxIcon::Stop);
    return 255;
  }
  ResetCoreForRestart();
  Project = ProjectFile();
  SetupAtExit = 0;
  // Cleared by hand so that another start in the same process does not inherit the last exit code.
  CoreExitCode = 0;
  CoreEndedProgram = false;
  ProgramExitHook = CoreEndsProgram;
  InstallQtHostInterface();
  RegisterConsoleWindows();
  RegisterDataWindows();
  RegisterIoWindow();
  InstallProgressDialog();
  RegisterMemoWindow();
  RegisterToolBarDialog();
  RegisterEnvDialog();
  RegisterColorDialog();
  RegisterStatesDialog();

  // Drops the program name; the test keeps begin() + 1 from passing the end of an empty list.
  std::vector<std::string> rest(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
  FrontEndOptions options = ParseFrontEndOptions(JoinCommandLine(rest));
  if (!options.ok) {
    ShowMessageBox(nullptr, FromCp932(options.upperCased), "OPTION ERROR", BoxButtons::Ok, BoxIcon::Stop);
    return 255;
  }
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
    // the current directory stays
  }
  bool fits = SetSharedOptionText(options.rest);
  if (fits && !options.optionFile.empty()) {
    std::string text;
    // An unreadable option file is reported but does not stop the start, because fits stays true;
    // only text too long for the shared option buffer does.
    if (!ReadOptionFileText(options.optionFile, &text))
      ShowMessageBox(nullptr, QString("Can't Open %1").arg(QString::fromStdString(options.optionFile)), "KESTRAM ERROR",
                     BoxButtons::Ok, BoxIcon::Stop);
    else
      fits = AppendSharedOptionText(text);
  }
  if (!fits) {
    ShowMessageBox(nullptr, FromCp932(options.upperCased), "OPTION ERROR", BoxButtons::Ok, BoxIcon::Stop);
    return 255;
  }

  *app = std::make_unique<TMDIApp>();
  (*app)->InitMainWindow();
  (*app)->Frame()->SetupWindow();
  (*app)->Frame()->show();
  // The task-debugging plug-in, when there is one; without it nothing is said.
  // Its requests reach the core through heartbeats run at once.
  PluginRequestWake = WakeCoreForPlugin;
  LoadTaskDebugger(nullptr, nullptr, 0);
  // Outside the exit codes, so KestramMain's test for early >= 0 lets it through to the event
  // loop.
  return -1;
}

void EndStartWithoutProjectFile(const std::string& path) {
  char cwd[4096];
  std::fprintf(stderr,
               "kestram: %s cannot be opened in %s: every working folder needs one; copy examples/demo/kstdruvo.kpj "
               "there (docs/own-program.md)\n",
               path.c_str(), getcwd(cwd, sizeof cwd) ? cwd : ".");
  // Only marks the program as ended and returns, so the caller runs on until QuitFlag is noticed.
  CoreEndsProgram(255);
}

// The core's code is cut to its low byte, as a process exit status is: -1 becomes 255 and 256
// becomes 0.
int KestramExitCode(int runResult) { return CoreEndedProgram ? (CoreExitCode & 0xFF) : runResult; }

int KestramMain(int argc, char** argv) {
  QApplication application(argc, argv);
  // Copied after the QApplication is built, which removes the options Qt itself understands from
  // argc and argv.
  std::vector<std::string> arguments(argv, argv + argc);
  std::unique_ptr<TMDIApp> app;
  int early = StartKestram(arguments, &app);
  if (early >= 0) return early;
  int result = application.exec();
  UnloadTaskDebugger();
  // The frame goes while the QApplication still exists, and before the exit code is worked out, so
  // a core failure during the teardown still counts.
  app.reset();
  return KestramExitCode(result);
}
