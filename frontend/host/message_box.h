// Message boxes of the front end and of the core: one function shows them
// all, and a test can answer them instead of a person.
#pragma once
#include <QString>
#include <functional>

class QWidget;

enum class BoxIcon { None, Stop, Exclamation, Information };
enum class BoxButtons { Ok, OkCancel, OkCancelDefaultCancel, YesNo };

struct BoxRecord {
  QString text;
  QString caption;
  BoxButtons buttons;
  BoxIcon icon;
};

// When set, every box is handed to it instead of being shown; it returns
// the answer (HostAnswerOk, HostAnswerCancel, HostAnswerYes, HostAnswerNo).
extern std::function<int(const BoxRecord&)> MessageBoxHook;

// Shows a box owned by owner (or none) and returns the button pressed.
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, BoxButtons buttons = BoxButtons::Ok,
                   BoxIcon icon = BoxIcon::None);
