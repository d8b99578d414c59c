// The CPU environment dialog.
#include "frontend/dialogs/env_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/target/emulator_config.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/target/environment_commands.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"

namespace {
// Edits the target's CPU environment: the constructor reads the present record from the emulator
// and sets the controls from it, Record() turns the controls back into a record, and Ok() writes
// that. A failed read leaves readOk_ false, which blocks both showing and writing. LastEnvSizeWord
// remembers the memory sizes between dialogs and is updated on a read or a successful write.
constexpr u16 kChipWithRom512 = 47;
constexpr u16 kChipWithSecondModes = 9;
// The RAM list's texts in their order (the record holds a code).
constexpr const char* RamTexts[] = {"1K", "2K", "3K", "4K", "6K", "8K", "10K", "12K", "16K", "20K", "24K", "28K"};
// Codes 0 to 14 are searched for a name; the RAM list's positions are not codes, so both
// directions translate through the text.
constexpr int RamCodes = 15;
constexpr int CpuModeListed = 4;
constexpr int WaitTimes = 6;
// The mask bits of the check boxes.
enum : u16 { MaskWait = 0x01, MaskHldrq = 0x02, MaskNmi = 0x04, MaskReset = 0x20, MaskStop = 0x40 };

QCheckBox* AddCheck(QWidget* parent, QLayout* into, const char* text, int id) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString("check%1").arg(id));
  into->addWidget(box);
  return box;
}
QComboBox* AddList(QWidget* parent, int id) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString("combo%1").arg(id));
  return combo;
}
}  // namespace

TEnvDlg::TEnvDlg(QWidget* owner) : QDialog(owner) {
  setObjectName("TEnvDlg");
  setWindowTitle("CPU環境設定");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  auto* sizes = new QGroupBox("ｻｲｽﾞ", this);
  auto* sizeForm = new QFormLayout(sizes);
  rom_ = AddList(sizes, 102);
  ram_ = AddList(sizes, 104);
  sizeForm->addRow("ROM", rom_);
  sizeForm->addRow("RAM", ram_);
  auto* masks = new QGroupBox("ﾏｽｸ条件", this);
  auto* maskLayout = new QVBoxLayout(masks);
  waitSignal_ = AddCheck(masks, maskLayout, "WAIT", 101);
  stop_ = AddCheck(masks, maskLayout, "STOP", 105);
  nmi_ = AddCheck(masks, maskLayout, "NMI", 114);
  reset_ = AddCheck(masks, maskLayout, "RESET", 113);
  hldrq_ = AddCheck(masks, maskLayout, "HLDRQ", 112);
  auto* waits = new QGroupBox("ｳｪｲﾄ時間", this);
  auto* waitLayout = new QVBoxLayout(waits);
  wait_ = AddList(waits, 106);
  waitLayout->addWidget(wait_);
  auto* modes = new QGroupBox("CPUﾓｰﾄﾞ", this);
  auto* modeLayout = new QVBoxLayout(modes);
  mode_ = AddList(modes, 107);
  modeLayout->addWidget(mode_);
  top->addWidget(sizes, 0, 0);
  top->addWidget(masks, 0, 1, 2, 1);
  top->addWidget(waits, 1, 0);
  top->addWidget(modes, 2, 0);
  layout->addLayout(top);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::Environment);
  // Found by the object name that MakeOkCancelButtons gives it.
  ok_ = buttons->findChild<QPushButton*>("ok");
  connect(buttons, &QDialogButtonBox::accepted, this, &TEnvDlg::Ok);
  layout->addWidget(buttons);

  ZynChipRec chip{};
  ZynEnvRec env{};
  // A true result means the read failed, and the lists then stay empty.
  if (ReportEmulatorError(EmuGetEnv(&chip, &env))) {
    // nothing read: nothing to show, nothing to write
    ok_->setEnabled(false);
    return;
  }
  readOk_ = true;
  chip_ = chip.chip_code;
  CpuId = chip_;
  // The size word just read is used in modes 2 and 3, or when none is remembered yet (0xFFFF); in
  // the other modes the remembered word replaces it.
  if (env.cpu_mode == 2 || env.cpu_mode == 3 || LastEnvSizeWord == 0xFFFF)
    LastEnvSizeWord = env.sizes;
  else
    env.sizes = static_cast<u16>(LastEnvSizeWord);

  const int roms = chip_ == kChipWithRom512 ? 5 : 4;
  for (int i = 0; i < roms; ++i) rom_->addItem(RomSizeName(i));
  // The low three bits are the ROM entry. A value past the list selects nothing, and Record()
  // would write that as 0.
  rom_->setCurrentIndex((env.sizes & 7) < roms ? (env.sizes & 7) : -1);
  for (const char* text : RamTexts) ram_->addItem(text);
  // The RAM code is in bits 4 to 7; a code whose name is not listed shows the first entry.
  const int ram = ram_->findText(RamSizeName((env.sizes >> 4) & 0xF));
  ram_->setCurrentIndex(ram >= 0 ? ram : 0);
  waitSignal_->setChecked(env.masks & MaskWait);
  stop_->setChecked(env.masks & MaskStop);
  nmi_->setChecked(env.masks & MaskNmi);
  reset_->setChecked(env.masks & MaskReset);
  hldrq_->setChecked(env.masks & MaskHldrq);
  const bool second = chip_ == kChipWithSecondModes;
  // the listed modes and the mode each entry stands for
  for (int i = 0; i < CpuModeListed; ++i)
    if (*CpuModeName(i, second)) mode_->addItem(CpuModeName(i, second), i);
  // Looked up by the stored mode number, because modes with an empty name are left out and an
  // entry's position can differ from its mode.
  mode_->setCurrentIndex(mode_->findData(static_cast<int>(env.cpu_mode)));
  for (int i = 0; i < WaitTimes; ++i) wait_->addItem(WaitTimeName(i));
  wait_->setCurrentIndex(env.wait < WaitTimes ? env.wait : -1);
}

// Starts from a zeroed record, so the result holds just what the controls express. WAIT and NMI
// checked alone give masks of 0x05.
ZynEnvRec TEnvDlg::Record() const {
  ZynEnvRec env{};
  int code = 0;
  // Codes with an empty name are skipped; if no name matches, the code stays 0.
  for (int c = 0; c < RamCodes; ++c)
    if (*RamSizeName(c) && ram_->currentText() == RamSizeName(c)) {
      code = c;
      break;
    }
  // The reverse of the constructor's split: ROM entry 2 with RAM code 5 gives 0x52.
  env.sizes = static_cast<u16>(std::max(rom_->currentIndex(), 0) | (code << 4));
  env.masks = static_cast<u16>((waitSignal_->isChecked() ? MaskWait : 0) | (stop_->isChecked() ? MaskStop : 0) |
                               (nmi_->isChecked() ? MaskNmi : 0) | (reset_->isChecked() ? MaskReset : 0) |
                               (hldrq_->isChecked() ? MaskHldrq : 0));
  // an unlisted mode (none selected) is written as the first listed one
  const int mode = mode_->currentIndex() >= 0 ? mode_->currentData().toInt() : mode_->itemData(0).toInt();
  env.cpu_mode = static_cast<u16>(mode);
  env.wait = static_cast<u16>(std::max(wait_->currentIndex(), 0));
  return env;
}

// After a failed write the dialog stays open and the remembered sizes keep their old value; they
// change only once the emulator has taken the record.
void TEnvDlg::Ok() {
  if (!readOk_) return;
  const ZynEnvRec env = Record();
  if (ReportEmulatorError(EmuSetEnv(env))) return;
  LastEnvSizeWord = env.sizes;
  accept();
}

bool RunEnvDialog(QWidget* owner) {
  TEnvDlg dialog(owner);
  // The failure was already reported while the dialog was being built, so it is dropped without
  // being shown.
  if (!dialog.ReadOk()) return false;
  return ExecDialog(&dialog) == QDialog::Accepted;
}

void RegisterEnvDialog() {
  // MainFrame is read when the command runs, not at registration, so the frame need not exist yet.
  RegisterExternalCommand(CmCpuEnvironment, [] { RunEnvDialog(MainFrame); });
}
