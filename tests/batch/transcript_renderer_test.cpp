// The transcript renderer: the command area's rules for CR, tabs, colour and
// control bytes, double-byte text, notes after the line they came in and a
// taken-back line feed; and a session streamed line by line prints the same
// bytes as the transcript kept whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/headless_driver.h"
#include "batch/transcript_renderer.h"
#include "tests/support/key_test_support.h"

namespace {

// One step: a byte (-1 takes one back), a run of plain bytes, or a note.
struct Step {
  // The kind decides which field Render reads: byte for Byte, text for Plain and Note. The other
  // field keeps its empty default.
  enum Kind { Byte, Plain, Note } kind;
  int byte = 0;
  std::string text;
};
Step B(int c) { return {Step::Byte, c, {}}; }
Step P(const std::string& text) { return {Step::Plain, 0, text}; }
Step N(const std::string& text) { return {Step::Note, 0, text}; }
std::vector<Step> Bytes(const std::string& bytes) {
  std::vector<Step> steps;
  // The cast keeps bytes from 0x80 up positive. Where char is signed, 0xFF, a colour byte in the
  // cases below, would otherwise arrive as -1 and take a byte back.
  for (char c : bytes) steps.push_back(B(static_cast<unsigned char>(c)));
  return steps;
}
// Takes its left side by value and extends that copy, so a table row can chain typed bytes, runs
// and notes in one expression.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Plays the steps in order into a fresh renderer and returns all it handed over, joined. With
// pieces given, each hand-over is also kept on its own, which shows where the output was cut.
std::string Render(const std::vector<Step>& steps, std::vector<std::string>* pieces = nullptr) {
  std::string out;
  TranscriptRenderer renderer([&](const std::string& text) {
    out += text;
    if (pieces) pieces->push_back(text);
  });
  for (const Step& s : steps) {
    if (s.kind == Step::Byte) renderer.Put(s.byte);
    if (s.kind == Step::Plain) renderer.PutPlain(s.text.data(), s.text.size());
    if (s.kind == Step::Note) renderer.AddNote(s.text);
  }
  // The renderer holds a line until the next one has a byte, so the last line comes out only here.
  // Without this call "ab\ncd" would lose its "cd".
  renderer.Finish();
  return out;
}

TEST(TranscriptRenderer, LinesAreRenderedAsTheCommandAreaShowsThem) {
  // Columns count from 0 and tab stops lie at multiples of 8. In the row with 20 tabs, x stands at
  // column 40, the tabs lead to 48, 56 and so on up to 200, and y lands there with 159 blanks
  // between. A tab is taken back as one byte: after "ab\tc" two take-backs remove the c and then
  // the whole tab. Literals such as "\xFF" "3ab" are split because a hex escape would swallow the
  // digits and letters after it.
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::string expected;
  } cases[] = {
      {"plain lines, the last without a feed", Bytes("ab\ncd"), "ab\ncd"},
      {"a last line feed leaves an empty last line", Bytes("ab\n"), "ab\n"},
      {"CR overwrites from the line's start", Bytes("abcdef\rXY\n"), "XYcdef\n"},
      {"a tab moves to the next multiple of 8", Bytes("a\tb\t\tc\n"), "a       b               c\n"},
      {"a tab over written text writes blanks", Bytes("abcdefghij\r\tX\n"), "        Xj\n"},
      {"colour bytes show nothing", Bytes("\xFF" "3ab\xFE" "c\n"), "abc\n"},
      {"control bytes other than ESC are dropped", Bytes("a\x01\x1B" "b\n"), "a\x1B" "b\n"},
      {"trailing blanks are dropped", Bytes("ab   \n  \n"), "ab\n\n"},
      {"double-byte text becomes UTF-8", Bytes("\x83\x65\x83\x58\x83\x67\n"), "テスト\n"},
      {"a run of plain bytes joins the line", Bytes("a") + std::vector<Step>{P("bc  ")} + Bytes("\td\n"),
       "abc     d\n"},
      {"tabs within runs of plain bytes", std::vector<Step>{P("00100008 1A5C ADD\t-4,r3"), P("\tx\t")} + Bytes("\n"),
       "00100008 1A5C ADD       -4,r3   x\n"},
      {"a line of tabs and blanks alone is empty", std::vector<Step>{P("\t \t  \t")} + Bytes("\n"), "\n"},
      {"tabs at a stop, one short of one and in a row, blanks after the last",
       std::vector<Step>{P("\tabcdefg\th\t\t\tx" + std::string(20, '\t') + "y\t  ")} + Bytes("\n"),
       "        abcdefg h                       x" + std::string(159, ' ') + "y\n"},
      {"a CR after a run with tabs overwrites from the line's start",
       std::vector<Step>{P("ab\tcd\te")} + Bytes("\rXY\tZ\n"), "XY      Zd      e\n"},
      {"a tab after double-byte text counts its bytes", Bytes("\x83\x65") + std::vector<Step>{P("\tb")} + Bytes("\n"),
       "テ      b\n"},
      {"a byte taken back after a tab", std::vector<Step>{P("ab\tc")} + std::vector<Step>{B(-1), B(-1)} + Bytes("d\n"),
       "abd\n"},
      {"a byte is taken back", Bytes("abc") + std::vector<Step>{B(-1)} + Bytes("d\n"), "abd\n"},
      {"a taken-back line feed joins the lines", Bytes("ab\n") + std::vector<Step>{B(-1)} + Bytes("c\n"), "abc\n"},
      {"a note follows the line it came in", Bytes("ab") + std::vector<Step>{N("[status] x")} + Bytes("c\nd"),
       "abc\n[status] x\nd"},
      {"a note just after a feed follows that line", Bytes("ab\n") + std::vector<Step>{N("n1"), N("n2")} + Bytes("c"),
       "ab\nn1\nn2\nc"},
      {"a note after a feed stays with its line when the feed is taken back",
       Bytes("ab\n") + std::vector<Step>{N("n"), B(-1)} + Bytes("c\nd\ne"), "abc\nn\nd\ne"},
      {"a note on the last line ends it", Bytes("ab\ncd") + std::vector<Step>{N("n")}, "ab\ncd\nn\n"},
      {"a note before any output follows the first line", std::vector<Step>{N("n")} + Bytes("ab"), "ab\nn\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, Render(c.steps)) << c.what;
}

TEST(TranscriptRenderer, ALineIsHandedOverOnceTheNextLineHasAByte) {
  std::vector<std::string> pieces;
  TranscriptRenderer renderer([&](const std::string& text) { pieces.push_back(text); });
  for (char c : std::string("one\n")) renderer.Put(c);
  EXPECT_TRUE(pieces.empty());  // a note or a taken-back feed may still come
  // The first byte of the second line settles the first one, which is handed over with its line
  // feed.
  renderer.Put('t');
  ASSERT_EQ(1u, pieces.size());
  EXPECT_EQ("one\n", pieces[0]);
  renderer.Finish();
  // Finish adds exactly one piece, the unfinished line, and gives it no line feed. The assertion
  // also guards the index below.
  ASSERT_EQ(2u, pieces.size());
  EXPECT_EQ("t", pieces[1]);
}

// A session with boxes and status texts noted inline, once kept whole and
// once streamed: the same bytes.
TEST(TranscriptRenderer, AStreamedSessionPrintsWhatTheWholeTranscriptHolds) {
  const std::vector<std::string> lines = {"? 1+2", "PF 'a\tb'", "? 1/0", "D 0,1F", "nonsense", "UX 0,F", "? 3*4"};
  // Both drivers go through this same session, so a difference in the result can come only from
  // how the transcript is collected. The lambda must return void because ASSERT_TRUE leaves it
  // with a plain return.
  auto session = [&](HeadlessDriver& driver) {
    // Set before Start, so that a notice raised while starting is noted as well.
    driver.onNotice = [&driver](const std::string& kind, const std::string& text) {
      driver.AddTranscriptNote('[' + kind + "] " + text);
    };
    // A fresh directory for each session keeps files left by the first from changing the second.
    // Its scope lasts until after Stop.
    TemporaryDirectory dir;
    WriteFileBytes(dir.File("kstdruvo.cfg"), "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEFF0\r\n");
    ASSERT_TRUE(driver.Start("", dir.path()));
    for (const std::string& line : lines) {
      driver.TypeLine(line);
      driver.Heartbeat();
    }
    driver.Stop();
  };
  HeadlessDriver whole;
  session(whole);
  const std::string expected = whole.Transcript(true);
  std::string streamed;
  HeadlessDriver streaming;
  // The sink is in place before the session starts, so it receives the output from the first line
  // on.
  streaming.StreamTranscript([&](const std::string& text) { streamed += text; }, true);
  session(streaming);
  // Hands over what is still held back as the last line; the comparison needs it.
  streaming.FinishTranscript();
  // Equal texts alone would prove little if both were empty or cut short, so the last typed line
  // and at least one note must be there.
  EXPECT_NE(std::string::npos, expected.find(">? 3*4")) << expected;
  EXPECT_NE(std::string::npos, expected.find("\n[")) << expected;  // with notes
  EXPECT_EQ(expected, streamed);
}

}  // namespace
