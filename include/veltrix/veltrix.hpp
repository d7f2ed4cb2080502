// libveltrix: repair of Russian text garbled by the wrong Cyrillic code page, for C++ programs.
//
// Every call is self-contained: it takes the text and a value of options and returns its result by
// value. Nothing is kept between calls, so any number of threads may call at once. Settings and
// stored schemes are not read from anywhere: a program passes the schemes it wants tried first and
// the options it wants (the defaults are those of a new installation of veltrix-cli).
//
// Texts: an 8-bit text is bytes; a text given as characters is UTF-8. Names of code pages are
// spelled as iconv spells them ("windows-1251", "koi8-r", "ibm866", ...).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "veltrix/export.h"
#include "veltrix/version.h"

namespace veltrix {

// What a detection found.
enum class Verdict {
  Repaired,         // the first candidate is the repair
  Correct,          // the text reads correctly as it stands (Russian, or another language)
  NothingToRepair,  // nothing in it looks like garbled Cyrillic (ASCII, Latin-script text, empty)
  Hopeless,         // it looks damaged, and no repair was found
};
// "repaired", "correct", "nothing-to-repair", "hopeless", as `veltrix-cli detect --json` says.
VELTRIX_API const char* VerdictName(Verdict verdict);

// How the input is taken.
enum class Input {
  Auto,   // as veltrix-cli reads a file: valid UTF-8 holding a character above ASCII is text, else bytes
  Bytes,  // always bytes of an 8-bit page (veltrix-cli --bytes)
  Text,   // always text: the input must be valid UTF-8 (pure ASCII is then taken as bytes, as above)
};

// A scheme tried before the search, as a user's stored schemes are: its name and its variant string
// (filter codes separated by blanks, "kw wl").
struct Scheme {
  std::string name;
  std::string variant;
};

struct Options {
  int precision = 7;    // "Precision", 0..9: the higher, the fewer and surer the candidates
  int totalShow = 20;   // "Total Show", 1..999: at most this many candidates are listed
  bool smart = true;    // the accurate detection; false: the faithful dictionary search alone
  int noSj = 0;         // "No Sj" and "W as Ve": the switches of Latin-to-Cyrillic transliteration ("lw")
  int wAsVe = 0;
  Input input = Input::Auto;
  std::vector<Scheme> schemes;  // tried first, in this order
};

// One candidate of a detection, as `veltrix-cli detect --json` lists it.
struct Candidate {
  std::string variant;             // the chain as filter codes ("kw wl")
  std::vector<std::string> chain;  // the filter names of the chain ("Koi->Win", ...)
  std::string way;                 // the page a text's characters were read through ("koi8-r"); "" for bytes
  double score = 0;                // the dictionary score of the chain over the probe words
  bool hasSmart = false;           // scores of the accurate detection follow
  double knownShare = 0;           // share of Cyrillic letters standing in known word forms, 0..1
  double ngram = 0;                // letter-pair log-probability per pair
  int lettersGuessed = 0;          // letters given back where the way in lost a byte
  int lettersUnknown = 0;          // ... and those it could not tell (U+FFFD)
  std::string sample;              // the recoded sample, UTF-8
};

struct Detection {
  Verdict verdict = Verdict::NothingToRepair;
  bool smart = true;               // the mode that ran
  bool readsAsRussian = false;     // the text reads as Russian as it stands
  bool text = false;               // the input was taken as text (UTF-8), not as bytes
  int found = 0;                   // candidates found (at most totalShow of them are listed)
  std::vector<Candidate> candidates;  // best first
};

// A repair: what `veltrix-cli recode --auto` writes, and why.
struct Result {
  std::string output;              // the repaired text (UTF-8 for a text input, bytes for bytes);
                                   // the input unchanged unless the verdict is Repaired
  bool text = false;               // the input was taken as text: `output` is UTF-8
  Verdict verdict = Verdict::NothingToRepair;
  std::string variant;             // the chain applied ("" when none)
  std::vector<std::string> chain;  // its filter names
  std::string way;                 // the page the text was read through ("" for bytes, or none)
};

enum class Errc {
  InvalidOption = 1,  // an option out of its range, or both modes asked for
  BadChain,           // a chain that is no valid variant string
  Unsupported,        // UTF-16 or UTF-32 input: neither 8-bit text nor UTF-8
  NotUtf8,            // Input::Text (or text further on) that is not valid UTF-8
  WayLacks,           // the whole text cannot be read through the page the repair found
  OutOfMemory,
};

// What went wrong; what() is the message veltrix-cli gives for the same case.
class VELTRIX_API Error : public std::runtime_error {
 public:
  Error(Errc code, const std::string& message);
  ~Error() override;
  Errc code() const noexcept { return code_; }

 private:
  Errc code_;
};

// The candidates of a text, best first, and the verdict.
VELTRIX_API Detection Detect(std::string_view input, const Options& options = {});
// The text repaired as `veltrix-cli recode --auto` repairs it (a hopeless text comes back unchanged,
// with the verdict Hopeless).
VELTRIX_API Result Repair(std::string_view input, const Options& options = {});

// Bytes along a chain (filter codes separated by blanks: "kw", "kw wl"), as `veltrix-cli recode -c`.
VELTRIX_API std::string RecodeBytes(std::string_view bytes, std::string_view variant, int noSj = 0, int wAsVe = 0);
// A UTF-8 text along a chain, its characters read through `way` (an iconv page name; "" is
// windows-1251), as `veltrix-cli recode -c VARIANT --through WAY`; the result is UTF-8.
VELTRIX_API std::string RecodeText(std::string_view utf8, std::string_view variant, std::string_view way = {},
                                   int noSj = 0, int wAsVe = 0);

// The filter names of a chain ("Koi->Win", ...); Error(BadChain) when it is no valid variant string.
VELTRIX_API std::vector<std::string> ChainNames(std::string_view variant);

// The library's version, "1.5.0".
VELTRIX_API const char* Version();

}  // namespace veltrix
