// TCustomDialog: the tool-bar dialog. It edits tool bar 1's button list:
// the catalogue of a separator and the 28 commands on the left, the
// buttons in their order on the right, with Default, Add, Delete, Up and
// Down; OK writes the list that the project file keeps ("Tool Bar=").
#pragma once
#include <QDialog>
#include <vector>

#include "frontend/dialogs/ks_list_box.h"

class QLabel;
class QPushButton;

// The owner-drawn list of commands: 0 the catalogue, 1 the tool bar's list.
class TToolListBox : public KSListBox {
  Q_OBJECT

 public:
  TToolListBox(int style, QWidget* parent);
  int Style() const { return style_; }
  // Adds a command (-1 a separator) at row (-1 the end).
  void InsertCommand(int row, int id);
  int CommandAt(int row) const;
  std::vector<int> Commands() const;

 signals:
  void DeleteKey();
  void FocusTaken(int style);

 protected:
  int TranslateKey(int key, Qt::KeyboardModifiers modifiers) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  int style_;
};

class TCustomDialog : public QDialog {
  Q_OBJECT

 public:
  // The list starts as buttons (up to its end mark).
  TCustomDialog(QWidget* owner, const int* buttons, int size);

  TToolListBox* Catalogue() const { return catalogue_; }
  TToolListBox* Buttons() const { return buttons_; }
  QLabel* Description() const { return description_; }
  // The dialog's result: the button list as OK wrote it.
  const std::vector<int>& Result() const { return result_; }

  void CmDefault();
  void CmAdd();
  void CmDelete();
  void CmUp();
  void CmDown();
  void CmOk();

 private:
  // Add, Delete, Up and Down as the focused list and its selection allow.
  void UpdateButtons(int focusedStyle);
  void Describe(const TToolListBox* list);
  void Move(int from, int to);

  TToolListBox* catalogue_;
  TToolListBox* buttons_;
  QLabel* description_;
  QPushButton* add_;
  QPushButton* delete_;
  QPushButton* up_;
  QPushButton* down_;
  std::vector<int> result_;
};

// The text a command has in the lists ("- ｾﾊﾟﾚｰﾀ -" for a separator) and
// its description.
QString ToolListName(int id);
QString ToolListDescription(int id);
// An icon for a command: its button frame with the command's mark.
QIcon ToolCommandIcon(int id);
// Registers the Settings menu's tool-bar command.
void RegisterToolBarDialog();
