// The emulator event dialogs: the address trigger, the access break and
// access trigger, and the range access trigger. Each builds the text of a
// BH or TRG command and runs it through the core's bridge.
#pragma once
#include <QDialog>
#include <QStringList>
#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
struct DialogHelp;

// Data texts of the event dialogs, newest first.
extern QStringList EventDataHistory;
// Upper addresses of the range trigger dialog, newest first.
extern QStringList UpperAddressHistory;

// The address trigger dialog: "address,ex" as a trigger event.
class TV853TrgDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TV853TrgDlg(QWidget* owner);
  // The trigger text of an address.
  static std::string CommandTextOf(const std::string& address);

 protected:
  TV853TrgDlg(QWidget* owner, int);  // for the derived dialogs: the address box only
  virtual void Ok();
  QComboBox* address_;
  class QFormLayout* form_;
};

// The status and size choices of the access dialogs: the radio button's
// index in its group, or -1 when none is checked.
struct AccessChoice {
  int status = 2;  // リード, ライト, アクセス
  int size = 3;    // バイト, ワード, ロング, サイズなし
};

// The access break dialog (a BH event); the access trigger dialog is the
// same form sending a TRG event.
class TV853ABrkDlg : public TV853TrgDlg {
  Q_OBJECT

 public:
  explicit TV853ABrkDlg(QWidget* owner);
  // address[,status][,data][,/size]; address and data end at their first
  // blank or control character.
  static std::string CommandTextOf(const std::string& address, const std::string& data, AccessChoice choice);

 protected:
  TV853ABrkDlg(QWidget* owner, DialogHelp help);  // for the access and range triggers: their own help topic
  AccessChoice Choice() const;
  void Ok() override;
  virtual int Mode() const;
  QComboBox* data_;
  QButtonGroup* status_;
  QButtonGroup* size_;
};

class TV853ATrgDlg : public TV853ABrkDlg {
  Q_OBJECT

 public:
  explicit TV853ATrgDlg(QWidget* owner);

 protected:
  int Mode() const override;
};

// The range access trigger dialog: a condition over a lower and an upper
// address.
class TV853STrgDlg : public TV853ABrkDlg {
  Q_OBJECT

 public:
  explicit TV853STrgDlg(QWidget* owner);
  // The trigger text for condition n (0 to 8, see the condition list).
  static std::string CommandTextOf(int condition, const std::string& lower, const std::string& upper,
                                   const std::string& data, AccessChoice choice);
  // Enables the address boxes the condition uses.
  void SelectCondition(int condition);

 protected:
  void Ok() override;
  QComboBox* upper_;
  QComboBox* condition_;
};

// Runs the dialogs modally; true when the event was set.
bool RunAddressTriggerDialog(QWidget* owner);
bool RunAccessBreakDialog(QWidget* owner);
bool RunAccessTriggerDialog(QWidget* owner);
bool RunRangeTriggerDialog(QWidget* owner);
