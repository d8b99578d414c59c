// What the debugger's small dialogs share: centring over the main frame,
// the combo-box histories, running a dialog modally (tests answer it
// through a hook) and the OK/Cancel buttons.
#pragma once
#include <QStringList>
#include <functional>
#include <string>

class QComboBox;
class QDialog;
class QDialogButtonBox;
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

// The histories shared by the dialogs while the program runs.
extern QStringList ExpressionHistory;

// Runs the dialog modally; a test's hook runs it instead (it fills the
// controls and presses the buttons) and returns its result.
extern std::function<int(QDialog*)> DialogExecHook;
int ExecDialog(QDialog* dialog);
// The same for a dialog that stays where it was placed (an in-place editor).
int ExecDialogInPlace(QDialog* dialog);

// The dialogs' "了解" (OK) and "ｷｬﾝｾﾙ" (Cancel) buttons; OK is not
// connected (the dialog decides when it closes), Cancel rejects.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog);
