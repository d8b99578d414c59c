// The command table, the main menu's popups and the tool-bar lists.
#include "frontend/app/command_table.h"

#include <QHash>

#include "core/runtime/front_end_protocol.h"
#include "core/runtime/startup_options.h"
#include "core/target/target_run_state.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/window_kinds.h"
#include "frontend/windows/window_table.h"

namespace {
// Holds the commands' texts and rules, and the menus and tool bars as lists of command ids.
// FindCommand links an id in those lists to its entry here, whose enabler CommandAllowed tests
// against the run state, the wait state, the open Inspect windows and the current window. Hints,
// tool tips and button labels come from string resources first, and a button falls back to window
// titles and then to this table. Handlers that live elsewhere are kept in a separate hash, filled
// at run time. The CmShow entries and the two bar positions appear in no popup; their texts serve
// as labels.
const CommandEntry Commands[] = {
    {CmLoad, "ﾛｰﾄﾞ(&L)..", Enabler::Idle, CheckMark::None},
    {CmReload, "再ﾛｰﾄﾞ(&R)", Enabler::Reload, CheckMark::None},
    {CmExit, "終了(&X)", Enabler::Always, CheckMark::None},
    {CmPaste, "貼り付け(&P)", Enabler::ChildCommand, CheckMark::None},
    {CmPageCopy, "ﾍﾟｰｼﾞ複写(&C)", Enabler::ChildCommand, CheckMark::None},
    {CmFind, "文字列の検索(&F)\tF4", Enabler::ChildCommand, CheckMark::None},
    {CmFindNext, "次を検索(&N)\tCtrl+L", Enabler::ChildCommand, CheckMark::None},
    {CmStatusBar, "ｽﾃｰﾀｽﾊﾞｰ(&S)", Enabler::Always, CheckMark::StatusBarShown},
    {CmToolBar1, "ﾂｰﾙﾊﾞｰ(&T)", Enabler::Always, CheckMark::ToolBar1Shown},
    {CmToolBar2, "ｳｲﾝﾄﾞｳﾊﾞｰ(&W)", Enabler::Always, CheckMark::ToolBar2Shown},
    {CmHint, "ﾋﾝﾄ(&F)", Enabler::Always, CheckMark::HintOnEnter},
    {CmGo, "ﾌﾟﾛｸﾞﾗﾑ実行(&G)\tF5", Enabler::Run, CheckMark::None},
    {CmCome, "ｶﾑ(&C)\tF7", Enabler::RunInCode, CheckMark::None},
    {CmTrace, "ﾄﾚｰｽ(&T)\tF8", Enabler::Run, CheckMark::None},
    {CmStep, "ｽﾃｯﾌﾟ(&S)\tF10", Enabler::Run, CheckMark::None},
    {CmReturn, "ﾘﾀｰﾝ実行(&U)\tCtrl+F5", Enabler::Run, CheckMark::None},
    {CmBreakPoint, "ﾌﾞﾚｰｸﾎﾟｲﾝﾄ(&P)\tF9", Enabler::RunInCode, CheckMark::None},
    {CmForceBreak, "強制ﾌﾞﾚｰｸ(&B)\tESC", Enabler::ForceBreak, CheckMark::None},
    {CmCpuEnvironment, "CPU環境設定(&V)..", Enabler::Idle, CheckMark::None},
    {CmWatch, "ｳｫｯﾁ(&W)\tCtrl+W", Enabler::ChildCommand, CheckMark::None},
    {CmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6", Enabler::ChildCommand, CheckMark::None},
    {CmSourceSwitch, "ｿｰｽ(&S)\tF3", Enabler::ChildCommand, CheckMark::None},
    {CmModule, "ﾓｼﾞｭｰﾙ(&M)..\tF1", Enabler::ChildCommand, CheckMark::None},
    {CmLineNumber, "行番号(&L)..\tCtrl+QL", Enabler::ChildCommand, CheckMark::None},
    {CmViewTop, "先頭(&T)\tCtrl+QR", Enabler::ChildCommand, CheckMark::None},
    {CmViewBottom, "最後(&B)\tCtrl+QC", Enabler::ChildCommand, CheckMark::None},
    {CmPcPosition, "PC位置(&P)\tCtrl+QP", Enabler::ChildCommand, CheckMark::None},
    {CmFileLock, "ﾌｧｲﾙ固定(&F)", Enabler::ChildCommand, CheckMark::ChildCheck},
    {CmFunctionLock, "関数固定(&U)", Enabler::ChildCommand, CheckMark::ChildCheck},
    {CmFlipLock, "ﾌﾘｯﾌﾟ(&X)", Enabler::ChildCommand, CheckMark::ChildCheck},
    {CmHistory, "履歴(&H)..\tShift+F2", Enabler::ChildCommand, CheckMark::None},
    {CmSymbolExtension, "ｼﾝﾎﾞﾙ拡張(&E)..\tShift+F6", Enabler::ChildCommand, CheckMark::None},
    {CmCascade, "ｶｽｹｰﾄﾞ(&C)", Enabler::Always, CheckMark::None},
    {CmTile, "ﾀｲﾙ(&T)", Enabler::Always, CheckMark::None},
    {CmArrangeIcons, "ｱｲｺﾝ整列(&A)", Enabler::Always, CheckMark::None},
    {CmUserLayout1, "ﾕｰｻﾞ配置1(&1)\tCtrl+1", Enabler::Always, CheckMark::None},
    {CmUserLayout2, "ﾕｰｻﾞ配置2(&2)\tCtrl+2", Enabler::Always, CheckMark::None},
    {CmUserLayout3, "ﾕｰｻﾞ配置3(&3)\tCtrl+3", Enabler::Always, CheckMark::None},
    {CmSaveUserLayout1, "ﾕｰｻﾞ配置1(&1)", Enabler::Always, CheckMark::None},
    {CmSaveUserLayout2, "ﾕｰｻﾞ配置2(&2)", Enabler::Always, CheckMark::None},
    {CmSaveUserLayout3, "ﾕｰｻﾞ配置3(&3)", Enabler::Always, CheckMark::None},
    {CmColour, "色選択(&S)..", Enabler::Always, CheckMark::None},
    {CmToolBarSetup, "ﾂｰﾙﾊﾞｰ設定(&T)..", Enabler::Always, CheckMark::None},
    {CmFont, "ﾌｫﾝﾄ設定(&F)..", Enabler::Always, CheckMark::None},
    {CmOptions, "ｵﾌﾟｼｮﾝ設定(&O)..", Enabler::Always, CheckMark::None},
    {CmResizeWindows, "ｳｲﾝﾄﾞｳﾘｻｲｽﾞ(&R)", Enabler::Always, CheckMark::ResizeWindows},
    {CmEnvironmentSetup, "環境設定(&C)", Enabler::Always, CheckMark::None},
    {CmHelpContents, "目次(&C)", Enabler::Always, CheckMark::None},
    {CmHelpSearch, "ｷｰﾜｰﾄﾞで検索(&S)...", Enabler::Always, CheckMark::None},
    {CmAbout, "KESTRAMについて(&A)...", Enabler::Always, CheckMark::None},
    {CmToolBar1Position, "ﾂｰﾙﾊﾞｰ位置", Enabler::Always, CheckMark::None},
    {CmToolBar2Position, "ｳｲﾝﾄﾞｳﾊﾞｰ位置", Enabler::Always, CheckMark::None},
    {CmShowWatch, "ウォッチ", Enabler::Always, CheckMark::None},
    {CmShowMemory, "メモリ", Enabler::Always, CheckMark::None},
    {CmShowRegister, "レジスタ", Enabler::Always, CheckMark::None},
    {CmShowStack, "スタック", Enabler::Always, CheckMark::None},
    {CmShowLocal, "ローカル", Enabler::Always, CheckMark::None},
    {CmShowBackTrace, "バックトレース", Enabler::Always, CheckMark::None},
    {CmShowBreak, "ブレーク", Enabler::Always, CheckMark::None},
    {CmShowMemo, "メモ", Enabler::Always, CheckMark::None},
    {CmShowHistory, "ヒストリ", Enabler::Always, CheckMark::None},
    {CmShowIo, "I/O", Enabler::Always, CheckMark::None},
    {CmShowCommand, "コマンド", Enabler::Always, CheckMark::None},
    {CmShowCode, "コード", Enabler::Always, CheckMark::None},
    {CmShowCode1, "コード-1", Enabler::Always, CheckMark::None},
};

const int FilePopup[] = {CmLoad, CmReload, 0, CmExit};
const int EditPopup[] = {CmPaste, CmPageCopy};
const int SearchPopup[] = {CmFind, CmFindNext};
const int ViewPopup[] = {CmStatusBar, CmToolBar1, CmToolBar2, 0, CmHint};
const int RunPopup[] = {CmGo, CmCome, CmTrace, CmStep, CmReturn, 0, CmBreakPoint, CmForceBreak, 0, CmCpuEnvironment};
// The -8 opens MenuPopups[8], the popup that saves layouts. Index 0 could not be named this way,
// since 0 is the separator.
const int WindowPopup[] = {CmCascade, CmTile, CmArrangeIcons, 0, CmUserLayout1, CmUserLayout2, CmUserLayout3, -8};
const int SettingsPopup[] = {CmColour, CmToolBarSetup, CmFont, CmOptions, CmResizeWindows, 0, CmEnvironmentSetup};
const int HelpPopup[] = {CmHelpContents, CmHelpSearch, 0, CmAbout};
const int SaveLayoutPopup[] = {CmSaveUserLayout1, CmSaveUserLayout2, CmSaveUserLayout3};
const int CommandWindowPopup[] = {CmLoad, CmReload, 0, CmPaste, 0, CmHistory, CmSymbolExtension};
const int CodeWindowPopup[] = {CmWatch,  CmInspect,    0,          CmSourceSwitch, CmModule,       CmLineNumber, 0,
                               CmViewTop, CmViewBottom, CmPcPosition, 0,             CmFileLock, CmFunctionLock, CmFlipLock};

// Takes the length from the array's type, so a popup's count follows its list when items are
// added; a plain pointer would not compile.
template <size_t N> constexpr int Count(const int (&)[N]) { return static_cast<int>(N); }
}  // namespace

// The order is part of the meaning: the first eight are the main menu from left to right, and the
// rest are reached only by index. Moving or inserting a popup means adjusting the -8 in
// WindowPopup and the index constants below.
const MenuPopup MenuPopups[] = {
    {"ﾌｧｲﾙ(&F)", FilePopup, Count(FilePopup)},
    {"編集(&E)", EditPopup, Count(EditPopup)},
    {"検索(&S)", SearchPopup, Count(SearchPopup)},
    {"表示(&V)", ViewPopup, Count(ViewPopup)},
    {"実行(&R)", RunPopup, Count(RunPopup)},
    {"ｳｲﾝﾄﾞｳ(&W)", WindowPopup, Count(WindowPopup)},
    {"設定(&S)", SettingsPopup, Count(SettingsPopup)},
    {"ﾍﾙﾌﾟ(&H)", HelpPopup, Count(HelpPopup)},
    {"ｳｲﾝﾄﾞｳ配置保存(&S)", SaveLayoutPopup, Count(SaveLayoutPopup)},
    {"ｺﾏﾝﾄﾞ(&C)", CommandWindowPopup, Count(CommandWindowPopup)},
    {"ｺｰﾄﾞ(&C)", CodeWindowPopup, Count(CodeWindowPopup)},
};
// Leaves out the last three popups: the layout-saving sub-popup and the two console window popups.
const int MenuPopupCount = 8;
const int MenuPopupTotal = static_cast<int>(sizeof MenuPopups / sizeof MenuPopups[0]);
// Inserting at 5 puts the window's popup after Run (index 4) and before the window popup (index
// 5).
const int ChildMenuPosition = 5;
const int RunMenuIndex = 4;
const int CommandWindowMenu = 9;
const int CodeWindowMenu = 10;

// The length is fixed here and in the header: a list left short would be filled up with zeros,
// which are separators on this bar.
const int ToolBar2Buttons[16] = {CmToolBar2Position, 0, CmShowCode, CmShowCommand, CmShowWatch, CmShowMemory,
                                 CmShowRegister, CmShowStack, CmShowLocal, CmShowBackTrace, CmShowBreak, CmShowMemo,
                                 CmShowHistory, CmShowIo, 0, CmShowCode1};
// Separators are -1 in this list and in the default list, unlike the 0 of the popups and of tool
// bar 2. The leading -1 offers the separator itself as a choice.
const int ToolBar1Choices[29] = {-1,        CmLoad,     CmReload,     CmGo,          CmTrace,       CmStep,
                                 CmReturn,  CmForceBreak, CmWatch,    CmInspect,     CmHint,        CmToolBar1Position,
                                 CmColour,  CmFont,     CmFind,       CmFindNext,    CmModule,      CmUserLayout1,
                                 CmUserLayout2, CmUserLayout3, CmCascade, CmTile,     CmPaste,       CmPageCopy,
                                 CmToolBarSetup, CmResizeWindows, CmSourceSwitch, CmHelpContents, CmExit};
// Every entry also occurs in ToolBar1Choices; keep it so when changing either list.
const int ToolBar1Default[15] = {CmLoad, CmReload, -1, CmGo, CmTrace, CmStep, CmReturn, CmForceBreak,
                                 -1,     CmWatch,  CmInspect, -1, CmHint, -1, CmToolBar1Position};

// A linear search that returns a pointer into the constant table, so the caller never frees it.
// Separators and negative popup references match no entry and give null.
const CommandEntry* FindCommand(int id) {
  for (const CommandEntry& c : Commands)
    if (c.id == id) return &c;
  return nullptr;
}

// A resource text may hold two parts split by a newline: from "long\nshort" the hint takes "long"
// and CommandToolTip takes "short".
QString CommandHint(int id) { return ResText(id).section('\n', 0, 0); }

QString CommandToolTip(int id) {
  QString hint = ResText(id);
  // Everything after the first newline is kept, so a tip may have several lines; a text without
  // one serves as both hint and tip.
  return hint.contains('\n') ? hint.section('\n', 1) : hint;
}

QString CommandButtonText(int id) {
  // Button labels have their own resources 1000 above the command id, so CmLoad (406) looks up
  // 1406.
  QString text = ResText(1000 + id);
  if (!text.isEmpty()) return text;
  if (id >= CmShowWatch && id <= CmShowCode1) {
    // Indexed by id - CmShowWatch, so the order must follow the command ids. The -1 fills the
    // unused id 540: CmShowIo (541) is at index 10.
    static const int Kinds[] = {KindWatch, KindMemory, KindRegister, KindStack,   KindLocal, KindBackTrace, KindBreak,
                                KindMemo,  KindHistory, -1,          KindIo,      KindCommand, KindCode,    KindCode1};
    int kind = Kinds[id - CmShowWatch];
    QString title = kind >= 0 ? WindowTitleOf(kind) : QString();
    if (!title.isEmpty()) return title;
  }
  // Cuts the menu text at the access key's bracket, or at the tab when there is no bracket:
  // "CPU環境設定(&V).." becomes "CPU環境設定".
  if (const CommandEntry* c = FindCommand(id)) return QString::fromUtf8(c->menuText).section('(', 0, 0).section('\t', 0, 0);
  // An id without any text shows as its number rather than as an empty button.
  return QString::number(id);
}

// Reads the global state at each call and keeps nothing, so the answer holds only for the moment
// and has to be asked again when the state changes.
bool CommandAllowed(Enabler enabler) {
  bool running = (TargetRunState & 1) != 0;
  bool busy = (CoreWaitState & 8) != 0;
  bool idle = !running && !busy;
  // an open Inspect window shows one moment: it is left before a run
  bool inspecting = !InspectWindowChain.empty();
  bool codeCurrent = CurrentWindowKind == KindCode || CurrentWindowKind == KindCode1;
  switch (enabler) {
    case Enabler::Always:
      return true;
    case Enabler::Idle:
      return idle;
    case Enabler::Reload:
      // The name's first byte tells whether a program was named; an empty name keeps reload grey.
      return idle && LoadFileName[0] != 0;
    case Enabler::Run:
      return idle && !inspecting;
    case Enabler::RunInCode:
      return idle && !inspecting && codeCurrent;
    case Enabler::ForceBreak:
      // The exact opposite of idle, so a forced break and the Idle commands are never allowed
      // together.
      return running || busy;
    case Enabler::ChildCommand:
      // This function does not ask the current window, so false here means undecided; the caller
      // has to get the window's answer itself.
      return false;
  }
  return false;
}

namespace {
// The table is built on first use, so a registration made during static initialisation elsewhere
// still finds it ready.
QHash<int, CommandHandler>& ExternalCommands() {
  static QHash<int, CommandHandler> table;
  return table;
}
}  // namespace

// Registering an id again replaces its earlier handler.
void RegisterExternalCommand(int id, CommandHandler handler) { ExternalCommands().insert(id, std::move(handler)); }

// An unregistered id gives an empty function; test it before calling, because calling an empty
// std::function throws.
CommandHandler ExternalCommand(int id) { return ExternalCommands().value(id); }
