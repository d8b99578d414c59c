// The find dialog: text from its history, the direction buttons, Cancel and
// an empty text.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/find_dialog.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tks_window.h"

namespace {
// Runs AskSearchText without a user: DialogExecHook receives the dialog, notes what it offers,
// fills in the case's answer and clicks OK or Cancel. The test then compares the returned text and
// direction with the table. The hook and FindHistory are globals, set for each test and cleared
// after it.
struct Answer {
  QString text;
  bool up;
  bool cancel;
};

class FindDialogTest : public ::testing::Test {
 protected:
  // The history holds CP932 bytes, while the combo box has to show the decoded text.
  void SetUp() override { FindHistory = {ToCp932("古い"), "older"}; }
  void TearDown() override {
    // The hook captures this fixture, so it must not outlive it.
    DialogExecHook = nullptr;
    FindHistory.clear();
  }
  // Answers the next dialog; records what it offered.
  void Answering(const Answer& answer) {
    // The answer is copied, as the hook runs only later. What the dialog offers is recorded before
    // any control is touched.
    DialogExecHook = [this, answer](QDialog* d) {
      auto* combo = d->findChild<QComboBox*>("combo101");
      auto* up = d->findChild<QRadioButton*>("radio102");
      seenUpEnabled = up->isEnabled();
      seenUpChecked = up->isChecked();
      seenHistory = combo->count() > 0 ? combo->itemText(0) : QString();
      QDir().mkpath(QString(KESTRAM_BINARY_DIR) + "/tests/artefacts");
      d->grab().save(QString(KESTRAM_BINARY_DIR) + "/tests/artefacts/dialog_FindDialog.png");
      if (answer.cancel) {
        d->findChild<QPushButton*>("cancel")->click();
        return d->result();
      }
      combo->setEditText(answer.text);
      // Otherwise the preset direction stays, which is how the second case gets backward without
      // choosing it.
      if (answer.up) up->setChecked(true);
      d->findChild<QPushButton*>("ok")->click();
      return d->result();
    };
  }
  bool seenUpEnabled = false;
  bool seenUpChecked = false;
  QString seenHistory;
};

TEST_F(FindDialogTest, TextAndDirectionComeBack) {
  const struct {
    bool allowUpward, lastBackward;
    Answer answer;
    bool result;
    const char* text;
    bool backward;
    bool upEnabled, upChecked;
  } cases[] = {
      {true, false, {"main", false, false}, true, "main", false, true, false},
      {true, true, {"検索", false, false}, true, "検索", true, true, true},  // last direction kept
      {true, false, {"x", true, false}, true, "x", true, true, false},
      {false, true, {"x", false, false}, true, "x", false, false, false},  // upward not offered
      {true, false, {"", false, false}, false, "", false, true, false},   // an empty text cancels
      {true, false, {"x", false, true}, false, "", false, true, false},   // Cancel
  };
  for (const auto& c : cases) {
    Answering(c.answer);
    std::string text;
    // Goes in as the last direction and comes back as the chosen one.
    bool backward = c.lastBackward;
    EXPECT_EQ(c.result, AskSearchText(nullptr, c.allowUpward, &text, &backward)) << c.answer.text.toStdString();
    EXPECT_EQ(seenHistory, QString("古い"));
    EXPECT_EQ(c.upEnabled, seenUpEnabled);
    EXPECT_EQ(c.upChecked, seenUpChecked);
    // After a cancel only the return value and the offered controls are checked.
    if (!c.result) continue;
    EXPECT_EQ(c.text, FromCp932(text).toStdString());
    EXPECT_EQ(c.backward, backward);
  }
}
}  // namespace
