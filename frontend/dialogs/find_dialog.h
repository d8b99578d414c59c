// FindDialog: the text and direction of a search in a character-grid window.
#pragma once
#include <QDialog>
#include <string>

class QComboBox;
class QRadioButton;

class FindDialog : public QDialog {
  Q_OBJECT

 public:
  // allowUpward enables the upward button; backward selects it first.
  FindDialog(QWidget* owner, bool allowUpward, bool backward);
  QString Text() const { return text_; }
  bool Backward() const { return backward_; }

 private:
  QComboBox* combo_;
  QRadioButton* up_;
  QString text_;
  bool backward_ = false;
};

// Asks for the search text (code page 932) and direction; the text goes to
// the find history. false for Cancel or an empty text.
bool AskSearchText(QWidget* owner, bool allowUpward, std::string* text, bool* backward);
