// A text source (valid UTF-8) recoded through a way in and a variant string in fixed blocks: the same
// characters as RecodeTextThrough gives for the whole text, in memory that does not grow with it.
//
// The whole-text form decides whether the page is a way of the text from all of its characters; here
// the decision grows with the text. A letter the page lacks rules it out at once (the run stops); a
// sign it lacks that another page holds leaves it in doubt until the end, when it is a way only if no
// page holds every character (WayHolds). Windows-1251 always serves, its missing characters kept aside.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/recode/lost_bytes.h"
#include "engine/pages/unicode_pages.h"

class TextRecodeStream {
 public:
  // Receives the result, UTF-8, piece by piece; returns false to stop (a write that failed).
  using Sink = std::function<bool(std::string_view utf8)>;

  // `variant` as a listed line's variant string (a way tag after it is ignored); "lw" takes wAsVe and
  // noSj.
  TextRecodeStream(CodePage way, const std::string& variant, int wAsVe, int noSj, Sink sink);
  ~TextRecodeStream();
  TextRecodeStream(const TextRecodeStream&) = delete;
  TextRecodeStream& operator=(const TextRecodeStream&) = delete;

  enum class Stop {
    None,
    NotUtf8,      // the text is not valid UTF-8 from failedOffset() on
    WayLacks,     // the way lacks a letter of the text (failedChar()): it is none of the text's ways
    Sink,         // the sink refused
    OutOfMemory,
  };

  // The text in pieces of any size (a sequence cut at a piece's end is carried on). False once the
  // run has stopped (stop() says why); nothing more is recoded then.
  bool Feed(std::string_view utf8);
  // The end of the text: recodes what is held back. Call once, after the last Feed.
  bool Finish();

  Stop stop() const;
  // After Finish: is the page a way of the whole text? (Windows-1251 always is.)
  bool WayHolds() const;
  // While the text read so far leaves the page in doubt (it lacks a sign of it that another page
  // holds, and some page still holds every character): a caller writing straight out may hold the
  // output back until it is sure.
  bool WayInDoubt() const;
  // The result's characters that Windows-1251 lacks (kept-aside characters of the text): how many,
  // and the first.
  std::size_t unfitCount() const;
  char32_t firstUnfit() const;
  // Letters given back where the way in lost a byte (a variant that starts with "uw").
  LostLetters lostLetters() const;
  // Where the text stopped being UTF-8, in bytes from its start; the letter the way lacks.
  unsigned long long failedOffset() const;
  char32_t failedChar() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
