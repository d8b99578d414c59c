// The transcript renderer: turns the output history's bytes, as they come,
// into the command area's lines in UTF-8 and hands each finished line (with
// the notes added during it) to a sink, so that a session's transcript
// needs no more memory than its last two lines.
#pragma once
#include <functional>
#include <string>
#include <vector>

class TranscriptRenderer {
 public:
  // Receives the rendered text piece by piece; the pieces joined are the
  // transcript.
  using Sink = std::function<void(const std::string& text)>;

  explicit TranscriptRenderer(Sink sink);
  // One byte of the output history; -1 takes back the last byte.
  void Put(int c);
  // Bytes of printable ASCII and tabs, none of them a line feed.
  void PutPlain(const char* text, size_t n);
  // A note follows the line during which it was added, on a line of its
  // own (just after a line feed: the line that feed ended).
  void AddNote(const std::string& text);
  // Hands over the lines still held: the transcript is complete.
  void Finish();

 private:
  struct Line {
    std::string bytes;  // code page 932, without its line feed
    std::vector<std::string> notes;
    // The bytes show as they are (no CR, colour or control byte), each tab
    // as the blanks up to its stop.
    bool plain = true;
    bool ascii = true;   // every byte is below 0x80
  };
  void Emit(const Line& line, bool ended);
  void StartLine();
  static void Clear(Line& line);

  // The line being written is lines_[current_]; the other is the line the
  // last line feed ended, held until the next line has a byte (a note or a
  // taken-back feed may still come to it). A line feed turns the index
  // instead of moving the lines, which keep their buffers.
  Line& Current() { return lines_[current_]; }
  Line& Ended() { return lines_[current_ ^ 1]; }

  Sink sink_;
  Line lines_[2];
  int current_ = 0;
  bool haveEnded_ = false;
  std::string text_;  // the text handed to the sink
  std::vector<size_t> tabs_;  // where a line's tabs are, kept for the next
};

// The bytes of one output line as the command area shows them: CR returns
// to the line's start and what follows overwrites, a tab moves to the next
// multiple of 8 writing blanks, colour bytes show nothing, trailing blanks
// are dropped.
std::string RenderOutputLine(const std::string& bytes);
// RenderOutputLine into line, whose buffer is reused.
void RenderOutputLineInto(const std::string& bytes, std::string& line);
