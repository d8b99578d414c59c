// Keys queued ahead of the core: a pending line goes in with fewer switches,
// and the core sees every key where it sees it when each key has a switch
// of its own (screen, transcript, requests and repaints the same).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "batch/headless_driver.h"
#include "core/keys/line_editor.h"
#include "core/keys/user_strings.h"
#include "core/runtime/type_ahead.h"

namespace {

enum : u16 { Shift = 0x01, Ctrl = 0x10 };
enum : u16 { Ins = 0x38, Up = 0x3A, Left = 0x3B };
enum : u16 { F1 = 0x62, F2, F3, F4 };

using Keys = std::vector<TypeAheadKey>;
Keys T(const std::string& text) {
  Keys keys;
  for (char c : text) keys.push_back({static_cast<u8>(c), 0, 0});
  return keys;
}
Keys K(u16 code, u16 modifiers = 0) { return {{0, code, modifiers}}; }
Keys C(char letter) { return {{static_cast<u16>(letter - '@'), 0, Ctrl}}; }
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const Keys Esc = {{27, 0, 0}};

struct Case {
  const char* name;
  std::vector<std::string> before;  // lines typed first
  std::vector<Keys> queues;         // each queued at once
};

// Everything a session left that a key seen at another point would change.
struct Session {
  std::string transcript;
  std::vector<std::string> rows;
  int column = 0, row = 0;
  std::vector<u16> requests;
  std::vector<std::tuple<int, u16, u16, u16, u16>> repaints;
  std::vector<std::string> boxes, statuses, candidates;
  std::string lastLine;
  u64 resumes = 0;  // while the queues were handed over
  bool operator==(const Session& o) const {
    return std::tie(transcript, rows, column, row, requests, repaints, boxes, statuses, candidates, lastLine) ==
           std::tie(o.transcript, o.rows, o.column, o.row, o.requests, o.repaints, o.boxes, o.statuses, o.candidates,
                    o.lastLine);
  }
};

std::ostream& operator<<(std::ostream& out, const Session& s) {
  out << s.transcript << "\n-- rows:";
  for (const std::string& r : s.rows) out << "\n" << r;
  return out << "\n-- cursor " << s.column << "," << s.row << ", " << s.requests.size() << " requests, "
             << s.repaints.size() << " repaints, " << s.resumes << " resumes";
}

Session Play(const Case& c, bool oneKeyPerSwitch) {
  HeadlessDriver driver;
  Session s;
  if (!driver.Start("")) return s;
  driver.oneKeyPerSwitch = oneKeyPerSwitch;
  driver.choiceAnswer = 1;
  driver.RunInCore([] { SetUserString(2, "? 7"); });
  for (const std::string& line : c.before) driver.TypeLine(line);
  driver.ForgetRecords();
  const u64 resumes = driver.Resumes();
  for (const Keys& keys : c.queues) driver.TypeKeys(keys);
  s.resumes = driver.Resumes() - resumes;
  s.transcript = driver.Transcript();
  for (int row = 0; row < ScreenRows; ++row) s.rows.push_back(driver.Row(row));
  s.column = driver.CursorColumn();
  s.row = driver.CursorRow();
  s.requests = driver.RequestCodes();
  for (const auto& r : driver.repaints) s.repaints.emplace_back(r.area, r.rect.left, r.rect.right, r.rect.top, r.rect.bottom);
  s.boxes = driver.messageBoxes;
  s.statuses = driver.statusTexts;
  s.candidates = driver.choiceCandidates;
  s.lastLine = LastKeyboardLine;
  driver.RunInCore([] { ClearUserStrings(); });
  return s;
}

TEST(TypeAhead, QueuedKeysAreSeenWhereKeysOneByOneAre) {
  // Lines starting with 'z' are no command: they run as errors.
  const Case cases[] = {
      {"a plain line", {}, {T("? 1+2\r")}},
      {"lines and a line's end in one queue", {}, {T("? 1\r? 2\rD 0,1F\r? 3")}},
      {"Esc in the middle of a line", {}, {T("? 1+") + Esc + T("? 2*3\r"), Esc + Esc + T("? 4\r")}},
      {"editing keys in the middle", {"Z 1000"},
       {T("zbc") + K(Left) + K(Left) + K(Ins) + T("XY") + C('A') + T("?\r"), T("Z 1") + K(F1, Shift) + T("\r"),
        K(Up) + K(Up) + T("\b\r")}},
      {"a key that opens a dialog", {"za1", "zb2"}, {T("zz") + K(F2, Shift) + T("Q\r"), T("? 5") + K(F4) + T("\r")}},
      {"a key that types a user string", {}, {K(F3, Shift | Ctrl) + T("+1\r"), T("? 8") + K(F3, Shift | Ctrl) + T("\r")}},
      {"a line typed while a command reads one", {"SALL", "{ASK", "KEYIN", "PF 'done'", "}"},
       {T("ASK\rPF 'typed'\r? 9\r")}},
      {"keys while a command waits for time or a key", {"SALL", "{PAUSE", "WAIT 50", "PF 'after'", "}"},
       {T("PAUSE\rx? 6\r"), T("PAUSE\r") + Esc + T("? 7\r")}},
      {"a line longer than the editor's", {}, {T(std::string(300, 'Z') + "\r? 10\r"), T(std::string(255, 'z') + "\r")}},
  };
  for (const Case& c : cases) {
    const Session one = Play(c, true), queued = Play(c, false);
    ASSERT_FALSE(one.rows.empty()) << c.name;
    EXPECT_EQ(one, queued) << c.name << "\n== one key per switch:\n" << one << "\n== queued:\n" << queued;
    EXPECT_LT(queued.resumes, one.resumes) << c.name;
  }
}

// Apart from the resumes after the requests the line raises (the key
// mode's legend, the windows' refresh), the whole line takes one.
TEST(TypeAhead, APendingLineGoesInWithOneResume) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  driver.ForgetRecords();
  const u64 before = driver.Resumes();
  driver.TypeLine("? 1+2");
  EXPECT_EQ(1 + driver.requests.size(), driver.Resumes() - before) << ::testing::PrintToString(driver.RequestCodes());
  EXPECT_STREQ("? 1+2", LastKeyboardLine);
  EXPECT_EQ(nullptr, TypeAhead.next) << "nothing stays queued";
  EXPECT_EQ(nullptr, TypeAhead.readyForNextKey);
}

// Keys typed while a queue is handed over (here from a dialog's answer) are
// a queue of their own: the outer queue's keys still go in after it.
TEST(TypeAhead, KeysTypedFromAnAnswerLeaveTheOuterQueueInPlace) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  driver.TypeLine("? 1");
  int answers = 0;
  driver.answer = [&](u16, RequestParams&) {
    ++answers;
    driver.TypeText("");
    return false;
  };
  driver.TypeKeys(T("? 5") + K(F4) + T("+1\r"));
  driver.answer = nullptr;
  EXPECT_GT(answers, 0) << "the key raised no request";
  EXPECT_STREQ("? 5+1", LastKeyboardLine);
  EXPECT_EQ(nullptr, TypeAhead.next) << "nothing stays queued";
}

}  // namespace
