// The Memory window's dialogs: the address with the items per line
// (MemAdrDialog), the successive data entry (MemEnterDialog) and, on the
// entry dialog's controls, the real-time RAM set-up of the Memory and
// Watch windows (MemRTDialog, WatchRTDialog).
#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

#include "core/runtime/core_types.h"

class QComboBox;
class QLineEdit;
struct DialogHelp;

// "ｱﾄﾞﾚｽ指定": the address (hexadecimal, any expression) and the column
// count are evaluated by the core; the window then takes them (true: it
// did, the dialog closes).
class MemAdrDialog : public QDialog {
  Q_OBJECT

 public:
  using Apply = std::function<bool(u32 address, u32 count)>;
  MemAdrDialog(QWidget* owner, QStringList* history, int columns, Apply apply);

 private:
  void Ok();

  QComboBox* address_;
  QLineEdit* columns_;
  QStringList* history_;
  Apply apply_;
};

// "ﾃﾞｰﾀ設定": each OK writes the data at the address and shows the next
// address; the dialog stays open until Cancel. The window's change writes
// the data text at the address and gives back the next address text and
// the item text there; false when nothing was written.
class MemEnterDialog : public QDialog {
  Q_OBJECT

 public:
  using Change = std::function<bool(u32 address, const QString& data, QString* nextAddress, QString* item)>;
  MemEnterDialog(QWidget* owner, QStringList* addressHistory, QStringList* dataHistory, Change change);

 protected:
  // The two-box layout shared with the real-time RAM dialog, with its help
  // topic.
  MemEnterDialog(QWidget* owner, const char* objectName, const char* caption, const char* addressLabel,
                 const char* dataLabel, QStringList* addressHistory, QStringList* dataHistory, DialogHelp help);
  virtual void Ok();
  // Both texts to the front of their histories when either changed.
  void TakeHistories(QString* address, QString* data);

  QComboBox* address_;
  QComboBox* data_;
  QStringList* addressHistory_;
  QStringList* dataHistory_;
  QString lastAddress_, lastData_;

 private:
  Change change_;
};

// "ﾘｱﾙﾀｲﾑRAM設定": "BASE=base,TIME=time" to the core's real-time RAM
// command; closes when the core took it.
class MemRTDialog : public MemEnterDialog {
  Q_OBJECT

 public:
  MemRTDialog(QWidget* owner, QStringList* baseHistory, QStringList* timeHistory);

 protected:
  void Ok() override;
};

// The real-time RAM dialog of a window with its two histories: the
// current settings go to their fronts first.
int RunRealtimeRamDialog(QWidget* owner, QStringList* baseHistory, QStringList* timeHistory);
