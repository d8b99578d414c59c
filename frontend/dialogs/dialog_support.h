// What the debugger's small dialogs share: centring over the main frame,
// the combo-box histories, running a dialog modally (tests answer it
// through a hook) and the OK, Cancel and Help buttons.
#pragma once
#include <QStringList>
#include <functional>
#include <string>

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QWidget;

// Moves the dialog so that its centre lies over the main frame's, kept on
// the screen.
void CenterOnMainWindow(QWidget* dialog);

// A combo-box history: at most 30 texts, newest first, no duplicates.
constexpr int ComboHistoryLimit = 30;
// The longest text a combo box of the dialogs takes.
constexpr int ComboTextLimit = 29;
// Takes the combo box's text (cut to 29 characters) to the front of the
// history and of the box's list; returns the text.
QString AddComboHistory(QComboBox* combo, QStringList* history);
// A text cut at its first blank or control character (the event and
// trace dialogs append their next part there).
std::string CutAtBlank(const std::string& text);
// Fills an editable combo box from a history.
void LoadComboHistory(QComboBox* combo, const QStringList& history);
// The same, with the newest text shown selected, so that typing replaces it.
void LoadComboHistoryShowingNewest(QComboBox* combo, const QStringList& history);
// Shows text in the combo box's edit, selected.
void SelectComboText(QComboBox* combo, const QString& text);
// Puts a text at the front of a history (cut to 29 characters, no
// duplicate, at most 30 entries), as the windows do before a dialog opens.
void PushComboHistory(QStringList* history, const QString& text);

// The histories shared by the dialogs while the program runs.
extern QStringList ExpressionHistory;

// Runs the dialog modally; a test's hook runs it instead (it fills the
// controls and presses the buttons) and returns its result.
extern std::function<int(QDialog*)> DialogExecHook;
int ExecDialog(QDialog* dialog);
// The same for a dialog that stays where it was placed (an in-place editor).
int ExecDialogInPlace(QDialog* dialog);

// Where a dialog's Help button leads: a context of the help set, or (a
// dialog without a context of its own) the topic of a keyword.
struct DialogHelp {
  unsigned context = 0;
  const char* keyword = nullptr;
};
// The dialogs' "了解" (OK), "ｷｬﾝｾﾙ" (Cancel) and "ﾍﾙﾌﾟ(&H)" (Help) buttons;
// OK is not connected (the dialog decides when it closes), Cancel rejects,
// Help (and F1) opens the dialog's topic in the help window.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog, DialogHelp help);
// A radio button's object name and its text (UTF-8).
struct RadioButtonText {
  const char* name;
  const char* text;
};
// A group box named name with its caption and one exclusive set of radio
// buttons (ids 0 .. count - 1) laid out in columns; button checked is
// checked (none for -1).
QGroupBox* MakeRadioGroup(QDialog* dialog, const char* name, const char* caption, const RadioButtonText* buttons,
                          int count, int checked, int columns);
