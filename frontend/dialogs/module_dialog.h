// ModuleDialog: the source modules by file name, one of which the code
// window is to show (the core's request 2).
#pragma once
#include <QDialog>

class QListWidget;
struct ModuleChoiceList;
union RequestParams;

class ModuleDialog : public QDialog {
  Q_OBJECT

 public:
  // Lists the modules of the core's list; the current one is selected.
  ModuleDialog(QWidget* owner, ModuleChoiceList& list);
  // OK or a double click: the selected position goes back in the list.
  void Ok();

 private:
  ModuleChoiceList& list_;
  QListWidget* box_;
};

// Request 2: runs the dialog over the list the request block points to.
void RunModuleDialog(RequestParams& params);
