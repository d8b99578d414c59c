// The command ids of the menus and tool bars: one table gives each its menu
// text (with the shortcut shown, display only), its hint, its tool-bar label
// and its enabler; the main menu's layout is a table of popups over it.
#pragma once
#include <QString>
#include <functional>

enum CommandId : int {
  CmColour = 400,
  CmToolBarSetup = 402,
  CmFont = 403,
  CmOptions = 404,
  CmResizeWindows = 405,
  CmLoad = 406,
  CmReload = 407,
  CmPaste = 409,
  CmPageCopy = 410,
  CmGo = 411,
  CmCome = 412,
  CmTrace = 413,
  CmStep = 414,
  CmReturn = 415,
  CmForceBreak = 416,
  CmBreakPoint = 417,
  CmHint = 419,
  CmToolBar1Position = 420,
  CmToolBar2Position = 421,
  CmWatch = 422,
  CmInspect = 423,
  CmUserLayout1 = 424,
  CmUserLayout2 = 425,
  CmUserLayout3 = 426,
  CmSaveUserLayout1 = 427,
  CmSaveUserLayout2 = 428,
  CmSaveUserLayout3 = 429,
  CmSourceSwitch = 445,
  CmLineNumber = 446,
  CmModule = 447,
  CmViewTop = 448,
  CmViewBottom = 449,
  CmPcPosition = 450,
  CmFileLock = 451,
  CmFunctionLock = 452,
  CmFlipLock = 453,
  CmFind = 482,
  CmFindNext = 483,
  CmHistory = 484,
  CmSymbolExtension = 485,
  CmHelpContents = 486,
  CmHelpSearch = 487,
  CmEnvironmentSetup = 511,
  CmCpuEnvironment = 513,
  CmAbout = 530,
  CmShowWatch = 531,
  CmShowMemory = 532,
  CmShowRegister = 533,
  CmShowStack = 534,
  CmShowLocal = 535,
  CmShowBackTrace = 536,
  CmShowBreak = 537,
  CmShowMemo = 538,
  CmShowHistory = 539,
  CmShowIo = 541,
  CmShowCommand = 542,
  CmShowCode = 543,
  CmShowCode1 = 544,
  CmExit = 24310,
  CmCascade = 24361,
  CmTile = 24362,
  CmArrangeIcons = 24364,
  CmStatusBar = 32040,
  CmToolBar1 = 32041,
  CmToolBar2 = 32042,
};

// When a command may be chosen.
enum class Enabler {
  Always,
  Idle,            // not running, not busy
  Reload,          // idle and a program was named
  Run,             // idle and no Inspect window open
  RunInCode,       // Run and a code window current
  ForceBreak,      // running or busy; opens the heartbeat's gate
  ChildCommand,    // answered by the current window (greyed without it)
};

// Check marks.
// ChildCheck: the current window says (KMDIChild::CommandChecked).
enum class CheckMark { None, HintOnEnter, ResizeWindows, StatusBarShown, ToolBar1Shown, ToolBar2Shown, ChildCheck };

struct CommandEntry {
  int id;
  const char* menuText;  // UTF-8, '&' marks the access key, '\t' the shortcut text
  Enabler enabler;
  CheckMark check;
};

// The entry of id, or null.
const CommandEntry* FindCommand(int id);
// The status-bar hint (long) and tool-tip (short) of a command.
QString CommandHint(int id);
QString CommandToolTip(int id);
// The tool-bar button text of a command.
QString CommandButtonText(int id);
// True when the command's enabler allows it now (without the current
// window's own answer for child commands).
bool CommandAllowed(Enabler enabler);

// The main menu: popups of items, 0 a separator, negative a sub-popup's
// index into MenuPopups.
struct MenuPopup {
  const char* title;
  const int* items;
  int count;
};
extern const MenuPopup MenuPopups[];
extern const int MenuPopupCount;      // the main menu's popups (sub-popups follow)
extern const int MenuPopupTotal;      // every popup of the table
extern const int ChildMenuPosition;   // where the current window's popup goes
extern const int RunMenuIndex;        // the Run popup (the code windows' Ctrl+right click)
// The console windows' own popups (indexes into MenuPopups).
extern const int CommandWindowMenu;
extern const int CodeWindowMenu;

// Tool bar 2's fixed buttons (0 a separator); the commands tool bar 1 may
// hold, in the tool-bar dialog's order (-1 a separator); its default list.
extern const int ToolBar2Buttons[16];
extern const int ToolBar1Choices[29];
extern const int ToolBar1Default[15];

// Commands whose dialogs live elsewhere register their handler here; until
// one is registered, its menu item stays grey.
using CommandHandler = std::function<void()>;
void RegisterExternalCommand(int id, CommandHandler handler);
CommandHandler ExternalCommand(int id);
