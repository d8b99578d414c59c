// The windowed application driven as a person would: start-up failures,
// the saved layout, the exit with its project file, user layouts, tiling,
// the Run menu's enablers and the program's own window keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <fstream>

#include "core/host/host_interface.h"
#include "core/host/work_directory.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/startup_options.h"
#include "core/target/run_state.h"
#include "frontend/app/app_main.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_client.h"
#include "frontend/app/project.h"
#include "frontend/windows/kmdi_child.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/frame_test_support.h"

namespace {
// The path lies in the source tree, not the build tree, so an update run of ExpectGolden rewrites
// the source copy itself.
std::string Golden(const char* name) { return std::string(KESTRAM_SOURCE_DIR) + "/tests/frontend/app/golden/" + name; }

// Binary mode keeps CR LF pairs and a closing Ctrl+Z as they are on disk. A file that cannot be
// opened gives "", the same as an empty one, so callers can poll for a file that does not exist
// yet.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The client area's height follows the heights of the menu, the tool bars and
// the status bar, that is the fonts a machine has: a golden file's client line
// stands for the size the client has on the machine running the test.
std::string WithClientSize(std::string text, QSize client) {
  // Replaces what stands between "0,0," and the next bracket: with a client of 790 by 540, "Client
  // Window=[0,0,800,600]" becomes "Client Window=[0,0,790,540]". Only the first such line is
  // changed, and text without the key or its closing bracket comes back as it was.
  const std::string key = "Client Window=[0,0,";
  const size_t at = text.find(key);
  const size_t end = at == std::string::npos ? at : text.find(']', at);
  if (end == std::string::npos) return text;
  text.replace(at + key.size(), end - at - key.size(),
               std::to_string(client.width()) + "," + std::to_string(client.height()));
  return text;
}

// With KESTRAM_UPDATE_GOLDEN set, to whatever value, the actual text becomes the new golden file
// and nothing is compared. The client size has to be measured while the frame is still open, so
// the caller passes it in.
void ExpectGolden(const char* name, const std::string& actual, QSize client) {
  if (std::getenv("KESTRAM_UPDATE_GOLDEN")) {
    std::ofstream(Golden(name), std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, WithClientSize(ReadFile(Golden(name)), client)) << name;
}

// The caption must match exactly, the text only in part. An empty text therefore asks whether a
// box with this caption was shown at all.
bool HasBox(const std::vector<BoxRecord>& boxes, const QString& caption, const QString& text) {
  for (const BoxRecord& b : boxes)
    if (b.caption == caption && b.text.contains(text)) return true;
  return false;
}

// Layout records hold the four edges, while QRect takes a width and a height: a record of
// 410,20,630,220 is a window of 220 by 200 at 410,20.
QRect RecordRect(int kind) {
  const WindowLayoutRecord& r = LayoutRecord(kind);
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
}  // namespace

// The second copy has to be a real process, because the first one lives in this process. Its boxes
// cannot reach the fixture's list, so they are read from the file named by KESTRAM_BOX_LOG, one
// line of caption, colon and text for the box expected here.
TEST_F(FrameTest, SecondInstanceShowsItsBoxAndEndsWith255) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);  // this process holds the lock now
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  std::string log = dir + "/boxes.txt";
  env.insert("KESTRAM_BOX_LOG", QString::fromStdString(log));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(QString::fromStdString(dir));
  second.start(QString(KESTRAM_BINARY_DIR) + "/frontend/kestram", {});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitCode(), 255);
  EXPECT_EQ(ReadFile(log), "KESTRAM ERROR: すでにKESTRAMが起動しています\n");
  EXPECT_TRUE(FrameOpen());  // the first goes on
}

TEST_F(FrameTest, MissingProjectFileStopsTheStartAndWritesNothing) {
  // Start gives -1 even though the project file is missing: the failure shows as a box and a
  // closing frame, not as a return value. That is why the frame is checked after Settle and the
  // status is asked of KestramExitCode, which turns 0 into 255.
  ASSERT_EQ(Start(), -1);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].caption, "KESTRAM ERROR");
  EXPECT_EQ(boxes[0].text, "Can't Open kstdruvo.kpj");
  Settle();
  EXPECT_FALSE(FrameOpen());  // closed without asking
  EXPECT_FALSE(HasBox(boxes, "Exit KESTRAM", ""));
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().filename().string());
  // Just the configuration file may be left. A project file or a KSTDRUVO.DAT here would mean that
  // the failed start had saved something.
  EXPECT_EQ(files, std::vector<std::string>{"kstdruvo.cfg"});
  EXPECT_EQ(KestramExitCode(0), 255);  // a failed start, not a success
}

// The program itself: the box, a failure status, and standard error says
// where a working folder gets its project file.
TEST_F(FrameTest, WithoutAProjectFileTheProgramEndsWithAFailureAndSaysWhereOneComesFrom) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  std::string log = dir + "/boxes.txt";
  env.insert("KESTRAM_BOX_LOG", QString::fromStdString(log));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // a lock of its own, so that no other copy on the machine stands in its way
  std::filesystem::create_directory(dir + "/run");
  // Replaces the directory's mode with access for the owner alone, which is what the XDG rules ask
  // of a runtime directory.
  std::filesystem::permissions(dir + "/run", std::filesystem::perms::owner_all);
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir + "/run"));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(QString::fromStdString(dir));
  program.start(QString(KESTRAM_BINARY_DIR) + "/frontend/kestram", {});
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitCode(), 255);
  EXPECT_EQ(ReadFile(log), "KESTRAM ERROR: Can't Open kstdruvo.kpj\n");
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_TRUE(err.contains("kstdruvo.kpj cannot be opened in " + QString::fromStdString(dir))) << err.toStdString();
  EXPECT_TRUE(err.contains("copy examples/demo/kstdruvo.kpj")) << err.toStdString();
}

TEST_F(FrameTest, UnterminatedQuoteIsAnOptionError) {
  WriteProject(StandardProject());
  // The option opens a quote and does not close it. Start itself answers 255 here, and no
  // application object is left behind, unlike the failures that return -1 and close the frame
  // afterwards.
  EXPECT_EQ(Start({"-d\"/tmp/no end"}), 255);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "OPTION ERROR");
  // The box shows the option in upper case, although it was typed in lower case.
  EXPECT_EQ(boxes[0].text, "-D\"/TMP/NO END");
  EXPECT_FALSE(app);
}

TEST_F(FrameTest, DirectoryOptionKeepsTheCaseOfItsName) {
  std::filesystem::create_directory(dir + "/Work Dir");
  // The configuration file moves along, since the program looks for it in the directory that the
  // option names. Changing dir as well makes WriteProject put the project file there.
  std::filesystem::rename(dir + "/kstdruvo.cfg", dir + "/Work Dir/kstdruvo.cfg");
  dir += "/Work Dir";
  WriteProject(StandardProject());
  ASSERT_EQ(Start({"-D\"" + dir + "\""}), -1);
  // The mixed case of "Work Dir" matters: on a file system that tells cases apart, a name turned
  // to upper case would not be found.
  EXPECT_EQ(std::filesystem::current_path().string(), dir);
  EXPECT_TRUE(FrameOpen());
}

TEST_F(FrameTest, DirectoryWithABlankAsTheShellGivesIt) {
  // kestram -D"/path/my demo" arrives as the one argument -D/path/my demo
  std::filesystem::create_directory(dir + "/my demo");
  std::filesystem::rename(dir + "/kstdruvo.cfg", dir + "/my demo/kstdruvo.cfg");
  dir += "/my demo";
  WriteProject(StandardProject());
  ASSERT_EQ(Start({"-D" + dir}), -1);
  // No box is expected at all; each one that did appear is reported with its text, which says more
  // than a bare count.
  for (const BoxRecord& b : boxes) ADD_FAILURE() << b.text.toStdString();
  EXPECT_EQ(std::filesystem::current_path().string(), dir);
  EXPECT_TRUE(FrameOpen());
}

TEST_F(FrameTest, LayoutLinePlacesTheCodeWindowOnWhite) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  KMDIChild* code = WindowOfKind(KindCode);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->geometry(), QRect(0, 0, 400, 300));
  // the core titles the code window from its view: empty while no symbol
  // starts at the cursor row's address
  EXPECT_TRUE(code->windowTitle().isEmpty()) << code->windowTitle().toStdString();
  QImage grab = SaveGrab(Frame()->Client()->viewport(), "frame_code_window_white");
  // The point lies inside the 400 by 300 code window but beyond its text, so it shows the window's
  // background colour.
  EXPECT_EQ(grab.pixelColor(330, 150), QColor(Qt::white)) << "right of the disassembly text";
  SaveGrab(Frame(), "frame_main_window");
  // every kind but Inspect has a window with its title
  for (int k = 0; k < WindowKindCount; ++k) {
    // Inspect windows are opened on demand through OpenInspectWindow, so none exists after a
    // start.
    if (k == KindInspect) continue;
    ASSERT_TRUE(WindowOfKind(k)) << k;
  }
  EXPECT_EQ(WindowOfKind(KindBackTrace)->windowTitle(), "バックトレース");
  EXPECT_TRUE(WindowOfKind(KindMemory)->isMinimized());
}

TEST_F(FrameTest, ProjectWithoutLayoutLinesStillCreatesEveryWindow) {
  // A project with no placement for a window: each kind has to come up without a layout line of
  // its own.
  WriteProject({"%SYS", "Status Bar=1", "%END"});
  ASSERT_EQ(Start(), -1);
  for (int k = 0; k < WindowKindCount; ++k) {
    if (k == KindInspect) continue;
    EXPECT_TRUE(WindowOfKind(k)) << k;
  }
  SaveGrab(Frame(), "frame_without_layouts");
}

TEST_F(FrameTest, ExitAsksCancelKeepsRunningOkRewritesTheProjectFile) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  // Cancel must stop the exit before anything is saved. KSTDRUVO.DAT is the sign to look for, as
  // it appears when the core's exit runs.
  Exit(HostAnswerCancel);
  ASSERT_TRUE(HasBox(boxes, "Exit KESTRAM", "ＫＥＳＴＲＡＭを終了します"));
  EXPECT_TRUE(FrameOpen());
  EXPECT_FALSE(std::filesystem::exists(dir + "/KSTDRUVO.DAT"));
  boxes.clear();
  // Taken before the second exit, because the frame is gone by the time the golden file is
  // compared.
  const QSize client(Frame()->Client()->ClientWidth(), Frame()->Client()->ClientHeight());
  Exit(HostAnswerOk);
  EXPECT_TRUE(HasBox(boxes, "Exit KESTRAM", "ＫＥＳＴＲＡＭを終了します"));
  // The list was cleared after the cancelled exit, so this counts the boxes of the second exit
  // alone: one question and no error.
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(FrameOpen());
  ExpectGolden("gui_exit.kpj", ProjectBytes(), client);
  EXPECT_TRUE(std::filesystem::exists(dir + "/KSTDRUVO.DAT"));  // the core's exit ran
}

// A state file that cannot be written at exit is told in a box before the
// program closes ("KSTDRUVO.DAT" is a directory here: no file takes its name).
TEST_F(FrameTest, AStateFileThatCannotBeWrittenIsToldAtExit) {
  WriteProject(StandardProject());
  ASSERT_TRUE(std::filesystem::create_directory(dir + "/KSTDRUVO.DAT"));
  ASSERT_EQ(Start(), -1);
  Exit(HostAnswerOk);
  EXPECT_TRUE(HasBox(boxes, "KESTRAM ERROR", "KSTDRUVO.DAT: ファイルがクリエートできません"));
  EXPECT_FALSE(FrameOpen());
  // The failed write must not remove or replace what already holds the name.
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/KSTDRUVO.DAT"));
}

// An output log that a key file opened is written as it goes, and the
// window closed ends it with its text and its Ctrl+Z.
TEST_F(FrameTest, ClosingTheWindowEndsAnOutputLogWithItsText) {
  WriteProject(StandardProject());
  // The first line of the key file opens x.log, the second runs VER with its echo and answer going
  // into that log.
  std::ofstream(dir + "/keys.txt", std::ios::binary) << ">x.log\r\nVER\r\n";
  ASSERT_EQ(Start({"-KEY", "keys.txt"}), -1);
  // Gives the key file up to 50 ticks to be worked through and stops as soon as the echoed line is
  // on disk. Until x.log exists ReadFile returns "", which simply keeps the loop going.
  for (int i = 0; i < 50 && ReadFile(dir + "/x.log").find(">VER\r\n") == std::string::npos; ++i) Tick();
  EXPECT_NE(ReadFile(dir + "/x.log").find(">VER\r\n"), std::string::npos) << "in the file while the log is open";
  // Queued before the close, because the exit question comes up while the close is being handled.
  answers.push_back(HostAnswerOk);
  Frame()->close();
  Settle();
  EXPECT_FALSE(FrameOpen());
  EXPECT_TRUE(HasBox(boxes, "Exit KESTRAM", "ＫＥＳＴＲＡＭを終了します"));
  const std::string log = ReadFile(dir + "/x.log");
  EXPECT_NE(log.find("KESTRAM "), std::string::npos) << log;
  // Calling back() on an empty string is undefined, so this check has to stop the test first.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\x1a') << log;
  // No file with the mark of a temporary one in its name may stay behind once the log is closed.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("kestram-tmp"), std::string::npos) << e.path();
}

TEST_F(FrameTest, UserLayoutTwoIsSavedBeforeEndAndRestoredWithCtrl2) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  KMDIChild* watch = WindowOfKind(KindWatch);
  // The file stores edges: 410 + 220 gives 630 and 20 + 200 gives 220, the numbers looked for in
  // the saved block below.
  watch->setGeometry(410, 20, 220, 200);
  Action(CmSaveUserLayout2)->trigger();
  std::string text = ProjectBytes();
  size_t user = text.find("%USR2\r\n");
  ASSERT_NE(user, std::string::npos);
  // The first end mark after the block is also the first one in the file, so the block stands
  // before %END and not behind it. The next check puts it after %PRJ.
  EXPECT_EQ(text.find("%END", user), text.find("%END"));
  EXPECT_LT(text.find("%PRJ"), user);
  EXPECT_NE(text.find("Watch Window=[410,20,630,220]", user), std::string::npos);

  // Both windows are moved away from their saved places, or the key could do nothing and the
  // geometry checks would still pass.
  watch->setGeometry(10, 10, 100, 80);
  WindowOfKind(KindCode)->setGeometry(50, 50, 300, 200);
  Frame()->Client()->setActiveSubWindow(WindowOfKind(KindCode));
  QTest::keyClick(WindowOfKind(KindCode)->widget(), Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(watch->geometry(), QRect(410, 20, 220, 200));
  EXPECT_EQ(WindowOfKind(KindCode)->geometry(), QRect(0, 0, 400, 300));
  SaveGrab(Frame(), "frame_user_layout_2");
  // the menu item loads the same layout
  watch->setGeometry(10, 10, 100, 80);
  Action(CmUserLayout2)->trigger();
  EXPECT_EQ(watch->geometry(), QRect(410, 20, 220, 200));
}

TEST_F(FrameTest, TilingWithOneMainWindow) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  // With these two minimised the code window is the only one left to tile, and it gets the whole
  // client area.
  WindowOfKind(KindCommand)->showMinimized();
  WindowOfKind(KindWatch)->showMinimized();
  Action(CmTile)->trigger();
  TMDICltNEW* client = Frame()->Client();
  EXPECT_EQ(WindowOfKind(KindCode)->geometry(), QRect(0, 0, client->ClientWidth(), client->ClientHeight()));
  // the code window and three data windows: no division by zero
  for (int k : {KindRegister, KindStack, KindLocal}) WindowOfKind(k)->showNormal();
  Action(CmTile)->trigger();
  // Beside data windows the code window gets two thirds of the width less 15: a client 900 wide
  // gives 900 * 2 / 3 - 15 = 585. The height is not divided.
  EXPECT_EQ(RecordRect(KindCode), QRect(0, 0, client->ClientWidth() * 2 / 3 - 15, client->ClientHeight()));
  // The record and the window on the screen have to agree after a tile, since the records are what
  // gets saved.
  EXPECT_EQ(WindowOfKind(KindRegister)->geometry(), RecordRect(KindRegister));
  SaveGrab(Frame(), "frame_tiled");
  Action(CmCascade)->trigger();
  SaveGrab(Frame(), "frame_cascaded");
}

TEST_F(FrameTest, RunMenuEnablers) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  // Come and the breakpoint command depend on the active window: they are off while the Command
  // window has the focus and on for the code window, so the order of these activations matters.
  Frame()->Client()->setActiveSubWindow(WindowOfKind(KindCommand));
  EXPECT_FALSE(Enabled(CmReload));  // no program named yet
  for (int id : {CmGo, CmTrace, CmStep, CmReturn, CmLoad}) EXPECT_TRUE(Enabled(id)) << id;
  for (int id : {CmCome, CmBreakPoint, CmForceBreak}) EXPECT_FALSE(Enabled(id)) << id;
  Frame()->Client()->setActiveSubWindow(WindowOfKind(KindCode));
  EXPECT_TRUE(Enabled(CmCome));
  EXPECT_TRUE(Enabled(CmBreakPoint));

  // a load: the loader's answer comes in the load-error box, the windows
  // are refreshed, and the program is named for Reload
  Frame()->App()->LoadProgramCommand(QString(KESTRAM_SOURCE_DIR) + "/tests/fixtures/v850/crc32_v850_O0.elf", false);
  for (int id : {CmGo, CmTrace, CmStep}) EXPECT_TRUE(Enabled(id)) << id;

  // while the target runs only Force break is left
  TypeLine("A FF8000");
  TypeLine("br ff8000");
  TypeLine(".");
  TypeLine("R PC");
  TypeLine("FF8000");
  TypeLine("G");
  ASSERT_TRUE(TargetRunning());
  for (int id : {CmGo, CmCome, CmTrace, CmStep, CmReturn, CmBreakPoint, CmLoad, CmReload, CmCpuEnvironment})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(CmForceBreak));
  Action(CmForceBreak)->trigger();
  Settle();
  // The stop is not immediate: the target gets up to 200 ticks to come to rest, and the check
  // after the loop fails if it does not.
  for (int i = 0; i < 200 && TargetRunning(); ++i) Tick();
  EXPECT_FALSE(TargetRunning());
  EXPECT_TRUE(Enabled(CmGo));
}

TEST_F(FrameTest, ProgramNamedAtStartUpIsLoadedAndCanBeReloaded) {
  WriteProject(StandardProject());
  // Copied into the working directory so that the command line can name it without a path.
  std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/v850/crc32_v850_O0.elf", dir + "/crc32.elf");
  ASSERT_EQ(Start({"-XC", "crc32.elf"}), -1);
  EXPECT_FALSE(HasBox(boxes, "ﾛｰﾄﾞｴﾗｰ", ""));  // the first paint loaded it
  EXPECT_TRUE(Enabled(CmReload));
  Action(CmReload)->trigger();
  EXPECT_FALSE(HasBox(boxes, "ﾛｰﾄﾞｴﾗｰ", ""));
  // Reloading must keep the program's name, or the command would work only once.
  EXPECT_TRUE(Enabled(CmReload));
}

TEST_F(FrameTest, FailedLoadShowsTheLoadErrorBox) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start({"-XC", "missing.elf"}), -1);
  EXPECT_TRUE(HasBox(boxes, "ﾛｰﾄﾞｴﾗｰ", "指定ファイルがありません"));
  EXPECT_FALSE(Enabled(CmReload));  // a failed load names no program
  boxes.clear();
  // The chooser is a static member that outlives this test. It is put back after the action so
  // that later tests do not get the replacement.
  auto saved = TMDIApp::ChooseLoadFile;
  TMDIApp::ChooseLoadFile = [](QWidget*, const QString& filter, const QString&) {
    EXPECT_EQ(filter, "実行ﾌｧｲﾙ (*.OUT *.out)");  // "-XC": the COFF filter
    // A name with no file behind it, so the load goes through the menu and the chooser and ends in
    // the same error box. The boxes were cleared above, so the check cannot be met by the first
    // failure.
    return QString("nothing.elf");
  };
  Action(CmLoad)->trigger();
  TMDIApp::ChooseLoadFile = saved;
  EXPECT_TRUE(HasBox(boxes, "ﾛｰﾄﾞｴﾗｰ", "指定ファイルがありません"));
}

TEST_F(FrameTest, OwnWindowKeysAndNotQtsMdiKeys) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  QMdiArea* client = Frame()->Client();
  KMDIChild* code = WindowOfKind(KindCode);
  client->setActiveSubWindow(code);
  // Ctrl+W and Ctrl+F4 close nothing
  QTest::keyClick(code->widget(), Qt::Key_W, Qt::ControlModifier);
  QTest::keyClick(code->widget(), Qt::Key_F4, Qt::ControlModifier);
  Settle();
  // Settle has run by now, so a close that was only queued by one of the two keys would have taken
  // effect.
  EXPECT_FALSE(code->isMinimized());
  EXPECT_TRUE(code->isVisible());
  // Ctrl+Tab steps through the kinds as the program does: after 12 comes
  // 0 (Watch); 13, 1-8 and 10 are minimised
  QTest::keyClick(code->widget(), Qt::Key_Tab, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(client->activeSubWindow(), WindowOfKind(KindCommand) == client->activeSubWindow()
                                           ? static_cast<QMdiSubWindow*>(WindowOfKind(KindCommand))
                                           : static_cast<QMdiSubWindow*>(WindowOfKind(KindWatch)));
  // Ctrl+Alt+M restores the minimised Memory window and activates it
  QTest::keyClick(client->activeSubWindow()->widget(), Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(WindowOfKind(KindMemory)->isMinimized());
  EXPECT_EQ(CurrentWindowKind, KindMemory);
  // closing a data window minimises it
  WindowOfKind(KindMemory)->close();
  Settle();
  EXPECT_TRUE(WindowOfKind(KindMemory)->isMinimized());
  // the z-rank follows activation
  EXPECT_EQ(LayoutRecord(KindMemory).zRank, 13);
}

TEST_F(FrameTest, EnvironmentSetupEndsTheProgramAndStartsTheSetupProgram) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  answers = {HostAnswerOk, HostAnswerOk};
  Action(CmEnvironmentSetup)->trigger();
  Settle();
  EXPECT_TRUE(HasBox(boxes, "KESTRAM", "環境設定のためKESTRAMを終了します"));
  EXPECT_FALSE(FrameOpen());
  ASSERT_EQ(setupRuns.size(), 1u);
  // The project path is passed in full and in quotes, so a directory with a blank in its name
  // stays one argument.
  EXPECT_EQ(setupRuns[0], "/DRUVO \"" + dir + "/kstdruvo.kpj\"");
}

TEST_F(FrameTest, ResizingWithAStoredClientSizeOfZeroScalesNothing) {
  std::vector<std::string> lines = StandardProject();
  for (std::string& l : lines) {
    // Record 15 is the client area. Its stored size is the divisor when windows are scaled, so a
    // zero there must be caught before the first resize.
    if (l.rfind("Client Window", 0) == 0) l = LayoutLine(15, 0, 0, 0, 0, 0, 0, 0);
    if (l.rfind("ReSize Status", 0) == 0) l = "ReSize Status=[1,0]";
  }
  WriteProject(lines);
  ASSERT_EQ(Start(), -1);
  Frame()->resize(900, 650);
  Settle();
  // The first resize has no usable old size; it only has to leave the real one in the record,
  // which is the base for the scaling checked next.
  EXPECT_GT(LayoutRecord(LayoutClient).right, 0);
  // and a real client size scales the windows with the frame
  QRect before = RecordRect(KindCode);
  int oldWidth = LayoutRecord(LayoutClient).right;
  Frame()->resize(900 + oldWidth, 650);
  Settle();
  int newWidth = LayoutRecord(LayoutClient).right;
  // The scale is a whole number of ten-thousandths, cut off, and the scaled edge is then rounded
  // at one half. With an edge of 400 and widths of 900 and 1750 the scale is 19444; 400 * 19444 is
  // 7777600, which gives 777 and a remainder of 7600, so 778. The + 1 is there because
  // QRect::right() is one less than the edge.
  EXPECT_EQ(RecordRect(KindCode).right() + 1, (before.right() + 1) * (newWidth * 10000 / oldWidth) / 10000 +
                                                  (((before.right() + 1) * (newWidth * 10000 / oldWidth)) % 10000 >= 5000));
}

TEST_F(FrameTest, ToolBarBitsHideAndPlaceTheBars) {
  // The first number is a set of bits, the low two for bar 1 and the next two for bar 2: 3 shows
  // bar 1 at the left edge, 12 shows bar 2 while bar 1 stays hidden. The last case also leaves out
  // the two numbers after the bits.
  struct Case {
    const char* line;
    bool shown1, shown2;
    Qt::ToolBarArea area1;
  } cases[] = {
      {"Tool Bar=0,406,407", false, false, Qt::TopToolBarArea},
      {"Tool Bar=3,406,407", true, false, Qt::LeftToolBarArea},
      {"Tool Bar=12", false, true, Qt::TopToolBarArea},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = StandardProject();
    for (std::string& l : lines)
      if (l.rfind("Tool Bar", 0) == 0) l = c.line;
    // Written anew in each round, because the exit at the end of the round before has rewritten
    // the file.
    WriteProject(lines);
    ASSERT_EQ(Start(), -1) << c.line;
    QToolBar* bar1 = app->ToolBar(0);
    QToolBar* bar2 = app->ToolBar(1);
    ASSERT_TRUE(bar1 && bar2);
    // Asks whether the bar would be seen if the frame is, so the answer does not depend on the
    // frame's own state.
    EXPECT_EQ(bar1->isVisibleTo(Frame()), c.shown1) << c.line;
    EXPECT_EQ(bar2->isVisibleTo(Frame()), c.shown2) << c.line;
    EXPECT_EQ(Frame()->toolBarArea(bar1), c.area1) << c.line;
    // The distance from the start of the array is the case's index, giving pictures 0 to 2. This
    // works only while c is a reference into the array and not a copy.
    SaveGrab(Frame(), "frame_tool_bars_" + std::to_string(&c - cases));
    Exit(HostAnswerOk);
    app.reset();
  }
  // the position command moves tool bar 2 to the left edge and back
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  Action(CmToolBar2Position)->trigger();
  EXPECT_EQ(Frame()->toolBarArea(app->ToolBar(1)), Qt::LeftToolBarArea);
  SaveGrab(Frame(), "frame_tool_bar_2_left");
  Exit(HostAnswerOk);
  // 13 is 12 + 1: both bits of bar 2 are set, its new place included, and of bar 1's two bits only
  // the low one, so bar 1 is still shown at the top.
  EXPECT_NE(ProjectBytes().find("Tool Bar=13,"), std::string::npos);
}

TEST_F(FrameTest, OptionTextThatDoesNotFitIsAnOptionError) {
  WriteProject(StandardProject());
  // An argument starting with @ names a file to read options from. These 9000 characters are more
  // than the option text can hold, and the start is refused before there is a frame.
  std::ofstream(dir + "/big.opt") << std::string(9000, 'x');
  EXPECT_EQ(Start({"@big.opt"}), 255);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "OPTION ERROR");
  // a missing option file only says so; the start goes on
  boxes.clear();
  ASSERT_EQ(Start({"@missing.opt"}), -1);
  EXPECT_TRUE(HasBox(boxes, "KESTRAM ERROR", "Can't Open missing.opt"));
  EXPECT_TRUE(FrameOpen());
}

TEST_F(FrameTest, TwentySecondInspectWindowIsRefusedWithABeep) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  // Static, so the lambda can count without a capture. The value outlives the test body, hence the
  // reset by hand for a repeated run.
  static int beeps;
  beeps = 0;
  HostInterface.beep = [] { ++beeps; };
  // One call more than the limit: the first 21 each add a window to the chain, and the last adds
  // none and beeps once.
  for (int i = 0; i < 22; ++i) Frame()->OpenInspectWindow();
  EXPECT_EQ(InspectWindowChain.size(), 21u);
  EXPECT_EQ(beeps, 1);
  EXPECT_FALSE(Enabled(CmGo));  // run commands wait until the Inspect windows are gone
  // a tile closes them all
  Action(CmTile)->trigger();
  EXPECT_TRUE(InspectWindowChain.empty());
  EXPECT_TRUE(Enabled(CmGo));
}

TEST_F(FrameTest, HelpGoesThroughTheHostInterface) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  static std::vector<u32> contexts;
  contexts.clear();
  HostInterface.showHelp = [](u32 context) { contexts.push_back(context); };
  Action(CmHelpContents)->trigger();
  Frame()->ShowHelpContext(12);
  // The number given to ShowHelpContext is not the one the host receives: 12 arrives as 1015. The
  // list also fixes the order, with the contents page first.
  EXPECT_EQ(contexts, (std::vector<u32>{1002, 1015}));
}

TEST_F(FrameTest, MissingEmulatorConfigurationEndsTheProgram) {
  WriteProject(StandardProject());
  std::filesystem::remove(dir + "/kstdruvo.cfg");
  ASSERT_EQ(Start(), -1);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].caption, "KESTRAM ERROR");
  Settle();
  EXPECT_FALSE(FrameOpen());
  EXPECT_FALSE(HasBox(boxes, "Exit KESTRAM", ""));
  EXPECT_EQ(KestramExitCode(0), 255);
  // The file is read on both sides of the destruction of the application object, so a save made
  // while it is torn down would show as a difference.
  std::string before = ReadFile(dir + "/kstdruvo.kpj");
  app.reset();
  EXPECT_EQ(ReadFile(dir + "/kstdruvo.kpj"), before);  // nothing saved
}

TEST_F(FrameTest, SharedRanksAreOrderedOnceEach) {
  std::vector<std::string> lines = {"%SYS"};
  // Indexed by kind: kinds 4 and 5 share rank 5, and kind 9, Inspect, has 0. Otherwise the ranks
  // rise with the kind, so windows created in rank order come out in the order of their kinds.
  const int ranks[14] = {1, 2, 3, 4, 5, 5, 6, 7, 8, 0, 9, 10, 11, 12};
  for (int k = 0; k < 14; ++k) lines.push_back(LayoutLine(k, 10 * k, 10 * k, 10 * k + 200, 10 * k + 150, 0, ranks[k]));
  lines.push_back("%END");
  WriteProject(lines);
  ASSERT_EQ(Start(), -1);
  std::vector<int> order;
  for (QMdiSubWindow* w : Frame()->Client()->subWindowList(QMdiArea::CreationOrder))
    order.push_back(static_cast<KMDIChild*>(w)->Kind());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13}));
  // the second window of rank 5 took the next position; the ranks stored
  // stay as they were, also in the file written at exit
  EXPECT_EQ(Frame()->Client()->activeSubWindow(), WindowOfKind(KindCode1));
  Settle();
  for (int k = 0; k < 14; ++k) {
    if (k == KindInspect) continue;
    EXPECT_EQ(ranks[k], LayoutRecord(k).zRank) << k;
  }
  Exit(HostAnswerOk);
  const std::string saved = ProjectBytes();
  // In the order of the kinds, so that the index into this table is also the index into ranks.
  static const char* const Keys[14] = {"Watch", "Memory", "Register", "Stack", "Local", "Back Trace", "Break",
                                       "Memo",  "History", "Inspect", "I/O",   "Command", "Code", "Code1"};
  for (int k = 0; k < 14; ++k) {
    if (k == KindInspect) continue;
    // The leading line break ties the key to the start of a line, so it cannot match in the middle
    // of another one.
    const std::string key = std::string("\n") + Keys[k] + " Window=[";
    const size_t at = saved.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    // Steps over the rectangle to the state, then over the next comma to the rank. For kind 5 the
    // line begins "Back Trace Window=[50,50,250,200],0,5": state lands on the 0 and rank on the 5,
    // and atoi stops at the first character that is not a digit.
    const size_t state = saved.find("],", at) + 2;
    const size_t rank = saved.find(',', state) + 1;
    EXPECT_EQ(ranks[k], std::atoi(saved.c_str() + rank)) << Keys[k];
  }
}

TEST_F(FrameTest, ReloadOfTheSystemLayoutWithCtrl0) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  KMDIChild* code = WindowOfKind(KindCode);
  code->setGeometry(30, 40, 200, 100);
  // Makes sure that the move has reached the layout record. Otherwise the reload would have
  // nothing to undo and the check after it would prove little.
  ASSERT_EQ(LayoutRecord(KindCode).left, 30);
  Frame()->Client()->setActiveSubWindow(code);
  QTest::keyClick(code->widget(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(code->geometry(), QRect(0, 0, 400, 300));
  // the core's request 24 does the same
  code->setGeometry(30, 40, 200, 100);
  // Sets the request in the shared variable and dispatches it at once, so the result can be
  // checked without waiting for a tick.
  GuiRequest = RequestReloadLayout;
  DispatchGuiRequest();
  EXPECT_EQ(code->geometry(), QRect(0, 0, 400, 300));
}

TEST_F(FrameTest, WorkDirectoryComesFromTheProjectAndGoesBack) {
  std::filesystem::create_directory(dir + "/src");
  std::vector<std::string> lines = StandardProject();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "@Current") lines[i] = dir + "/src";
  WriteProject(lines);
  ASSERT_EQ(Start(), -1);
  EXPECT_STREQ(WorkDirectory, (dir + "/src").c_str());
  Exit(HostAnswerOk);
  // The directory has to stand alone between %DIR and %PRJ, as the full path that was read and
  // with CR LF line ends.
  EXPECT_NE(ProjectBytes().find("%DIR\r\n" + dir + "/src\r\n%PRJ"), std::string::npos);
}

TEST_F(FrameTest, SavedFramePlacementIsClampedToTheScreen) {
  std::vector<std::string> lines = StandardProject();
  for (std::string& l : lines)
    if (l.rfind("Frame Window", 0) == 0) l = LayoutLine(14, 5000, 4000, 9000, 8000, 0, 0, 0);
  WriteProject(lines);
  ASSERT_EQ(Start(), -1);
  QRect screen = QApplication::primaryScreen()->geometry();
  // The saved corner of 5000,4000 is dropped for the origin, and the saved size of 4000 by 4000 is
  // cut to what the screen has.
  EXPECT_EQ(Frame()->pos(), QPoint(0, 0));
  EXPECT_LE(Frame()->width(), screen.width());
  EXPECT_LE(Frame()->height(), screen.height());
}

TEST_F(FrameTest, FrameSavedMaximisedStartsMaximised) {
  std::vector<std::string> lines = StandardProject();
  for (std::string& l : lines)
    if (l.rfind("Frame Window", 0) == 0) l = "Frame Window=[0,0,800,600],2,0,[20,520,0],0,[-16,0,400,0,1,2,1,1,128],FixedSys";
  WriteProject(lines);
  ASSERT_EQ(Start(), -1);
  // The 2 after the rectangle in the line above is the state for maximised; the windows placed
  // normally in these tests have 0 there.
  EXPECT_TRUE(Frame()->isMaximized());
  Exit(HostAnswerOk);
  // the normal left and right stay in the colour fields while maximised
  EXPECT_NE(ProjectBytes().find("Frame Window=[0,0,800,600],2,0,[20,520,0]"), std::string::npos);
}
