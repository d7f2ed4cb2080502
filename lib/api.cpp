// The library's calls over the engine's detection object and its whole-text recoding, giving what
// veltrix-cli gives for the same input with the settings of a new installation.
#include <algorithm>
#include <new>

#include "engine/detector.h"
#include "engine/faithful/scoring.h"
#include "engine/pages/filter_algebra.h"
#include "engine/pages/filters.h"
#include "engine/pages/unicode_pages.h"
#include "engine/pages/wide_unicode.h"
#include "engine/recode/recode_stream.h"
#include "engine/recode/text_recode_stream.h"
#include "engine/recode/ways_in.h"
#include "lib/chain_check.h"
#include "lib/messages.h"
#include "veltrix/veltrix.hpp"

namespace veltrix {

Error::Error(Errc code, const std::string& message) : std::runtime_error(message), code_(code) {}
Error::~Error() = default;

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Repaired: return "repaired";
    case Verdict::Correct: return "correct";
    case Verdict::NothingToRepair: return "nothing-to-repair";
    case Verdict::Hopeless: return "hopeless";
  }
  return "hopeless";
}

const char* Version() { return VELTRIX_VERSION_STRING; }

}  // namespace veltrix

namespace {

using veltrix::Errc;
using veltrix::Error;
using veltrix::Verdict;

// What a detection reads of an input: its first MiB, as the command line reads of a file.
constexpr std::size_t kDetectionReadBytes = std::size_t{1} << 20;

void CheckRange(const char* name, int value, int low, int high) {
  if (value < low || value > high)
    throw Error(Errc::InvalidOption, FormatMessage("%1 takes a whole number from %2 to %3, not \"%4\"",
                                                   {name, std::to_string(low), std::to_string(high),
                                                    std::to_string(value)}));
}

void CheckOptions(const veltrix::Options& o) {
  CheckRange("--precision", o.precision, 0, 9);
  CheckRange("--total-show", o.totalShow, 1, 999);
}

// The length of `bytes` without a UTF-8 sequence cut off at its end (when more input follows).
std::size_t WithoutCutSequence(std::string_view bytes, bool whole) {
  const std::size_t n = bytes.size();
  if (whole) return n;
  for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
    const unsigned char c = static_cast<unsigned char>(bytes[n - back]);
    if ((c & 0xC0) == 0x80) continue;
    if (c >= 0xC0) {
      const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (need > back) return n - back;
    }
    break;
  }
  return n;
}

// An input as a detection takes it: text or bytes, and the start it reads.
struct Source {
  bool text = false;
  std::string_view start;
};

Source Take(std::string_view input, veltrix::Input mode) {
  const std::string_view head = input.substr(0, std::min(input.size(), kDetectionReadBytes));
  if (mode != veltrix::Input::Text) {
    if (const char* form = WideUnicodeForm(head)) {
      if (form[4] == '3')
        throw Error(Errc::Unsupported, "the text is UTF-32, which is neither 8-bit text nor UTF-8; convert it first "
                                       "(iconv -f UTF-32 -t UTF-8)");
      throw Error(Errc::Unsupported, "the text is UTF-16, which is neither 8-bit text nor UTF-8; convert it first "
                                     "(iconv -f UTF-16 -t UTF-8)");
    }
  } else if (!IsValidUtf8(input)) {
    throw Error(Errc::NotUtf8, "the text is not UTF-8; bytes are read as bytes");
  }
  Source s;
  const std::string_view start = head.substr(0, WithoutCutSequence(head, input.size() <= kDetectionReadBytes));
  s.text = mode != veltrix::Input::Bytes && IsUtf8TextSource(start);
  s.start = s.text ? start : head;
  return s;
}

struct Run {
  Source source;
  DetectResult result;
  Verdict verdict = Verdict::NothingToRepair;
};

Run Detect(std::string_view input, const veltrix::Options& o) {
  CheckOptions(o);
  std::vector<StoredScheme> schemes;
  schemes.reserve(o.schemes.size());
  for (const veltrix::Scheme& s : o.schemes) {
    // A scheme the search could not parse would be skipped without a word: say so, as for -c.
    try {
      schemes.push_back({s.name, CheckedVariant(s.variant)});
    } catch (const veltrix::Error& e) {
      throw veltrix::Error(e.code(), "scheme \"" + s.name + "\": " + e.what());
    }
  }
  Run run;
  if (input.empty()) return run;
  run.source = Take(input, o.input);
  InitDetectionTables();
  const Detector detector(run.source.start, run.source.text ? SourceKind::Text : SourceKind::Bytes);
  // A text with no way in at all (no page holds its letters) is left as it is.
  if (run.source.text && !detector.HasWayIn()) return run;
  DetectOptions options;
  options.precision = o.precision;
  options.totalShow = o.totalShow;
  options.accurate = o.smart;
  options.noSj = o.noSj;
  options.wAsVe = o.wAsVe;
  run.result = detector.Run(options, schemes);
  switch (run.result.verdict) {
    case RunVerdict::Repaired:
      run.verdict = run.result.candidates.empty() ? Verdict::Hopeless : Verdict::Repaired;
      break;
    case RunVerdict::CorrectAsItStands: run.verdict = Verdict::Correct; break;
    case RunVerdict::NothingToRepair: run.verdict = Verdict::NothingToRepair; break;
    case RunVerdict::Hopeless: run.verdict = Verdict::Hopeless; break;
  }
  return run;
}

std::string WayName(const WayIn& way) { return way.throughPage ? WayPagesName(way) : std::string(); }

std::vector<std::string> NamesOf(const std::string& variant) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = variant;
  const int count = ParseVariant(slots, parsed, nullptr, false);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.emplace_back(FilterName(slots[i]));
  return names;
}

[[noreturn]] void CannotReadThrough(const std::string& page) {
  throw Error(Errc::WayLacks, FormatMessage("the text as a whole cannot be read through %1", {page}));
}

// A whole UTF-8 text along a way and a chain, as the command line streams it.
std::string RecodeWholeText(std::string_view utf8, const WayIn& way, const std::string& variant, int noSj, int wAsVe) {
  if (!way.steps.empty()) {
    WholeText whole = RecodeMisreadText(utf8, way);
    if (!whole.ok) CannotReadThrough(WayPagesName(way));
    return std::move(whole.utf8);
  }
  const CodePage page = way.throughPage ? way.page : CodePage::Win1251;
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 4);
  TextRecodeStream stream(page, variant, wAsVe, noSj, [&](std::string_view piece) {
    out.append(piece);
    return true;
  });
  const bool ended = stream.Feed(utf8) && stream.Finish();
  if (!ended) {
    if (stream.stop() == TextRecodeStream::Stop::NotUtf8)
      throw Error(Errc::NotUtf8, "the text is UTF-8 at its start but not further on; --bytes takes it as bytes");
    if (stream.stop() == TextRecodeStream::Stop::OutOfMemory) throw std::bad_alloc();
  }
  if (!ended || !stream.WayHolds()) CannotReadThrough(CodePageName(page));
  return out;
}

std::string RecodeWholeBytes(std::string_view bytes, const std::string& variant, int noSj, int wAsVe) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = variant;
  ParseVariant(slots, parsed, nullptr, false);
  std::string out;
  out.reserve(bytes.size());
  RecodeStream stream(slots, wAsVe, noSj, [&](std::string_view piece) {
    out.append(piece);
    return true;
  });
  stream.Feed(bytes);
  stream.Finish();
  if (stream.OutOfMemory()) throw std::bad_alloc();
  return out;
}

}  // namespace

namespace veltrix {

Detection Detect(std::string_view input, const Options& options) {
  const Run run = ::Detect(input, options);
  Detection d;
  d.verdict = run.verdict;
  d.smart = options.smart;
  d.readsAsRussian = run.result.readsAsRussian;
  d.text = run.source.text;
  d.found = run.result.found;
  d.candidates.reserve(run.result.candidates.size());
  for (const ::Candidate& v : run.result.candidates) {
    Candidate c;
    c.variant = v.variant;
    c.chain = v.names;
    c.way = WayName(v.way);
    c.score = v.score;
    c.hasSmart = v.hasAccurate;
    c.knownShare = v.accurate.knownShare;
    c.ngram = v.accurate.ngram;
    c.lettersGuessed = v.lost.guessed;
    c.lettersUnknown = v.lost.unknown;
    c.sample = v.text;
    d.candidates.push_back(std::move(c));
  }
  return d;
}

Result Repair(std::string_view input, const Options& options) {
  const Run run = ::Detect(input, options);
  Result r;
  r.text = run.source.text;
  r.verdict = run.verdict;
  // The faithful list never weighs the text as it stands: its first line is no repair of a text that
  // already reads as Russian.
  if (r.verdict == Verdict::Repaired && !options.smart && run.result.readsAsRussian) r.verdict = Verdict::Correct;
  if (r.verdict != Verdict::Repaired) {
    r.output.assign(input);
    return r;
  }
  const ::Candidate& best = run.result.candidates.front();
  r.variant = best.variant;
  r.chain = best.names;
  r.way = WayName(best.way);
  const WayIn way = best.way.throughPage ? best.way : WayIn{true, CodePage::Win1251};
  r.output = r.text ? RecodeWholeText(input, way, best.variant, options.noSj, options.wAsVe)
                    : RecodeWholeBytes(input, best.variant, options.noSj, options.wAsVe);
  return r;
}

std::string RecodeBytes(std::string_view bytes, std::string_view variant, int noSj, int wAsVe) {
  return RecodeWholeBytes(bytes, CheckedVariant(variant), noSj, wAsVe);
}

std::string RecodeText(std::string_view utf8, std::string_view variant, std::string_view way, int noSj, int wAsVe) {
  CodePage page = CodePage::Win1251;
  if (!way.empty() && !ParseCodePageName(way, page))
    throw Error(Errc::InvalidOption,
                FormatMessage("--through takes a page name (windows-1251, windows-1252, koi8-r, ibm866, iso-8859-5, "
                              "mac-cyrillic), not \"%1\"",
                              {std::string(way)}));
  // An empty chain read through a page is a repair of its own (Windows-1251 text read as
  // Windows-1252: its characters written back in Windows-1252 are the Windows-1251 bytes).
  const bool throughOnly = !way.empty() && variant.find_first_not_of(' ') == std::string_view::npos;
  const std::string checked = throughOnly ? std::string() : CheckedVariant(variant);
  return RecodeWholeText(utf8, WayIn{true, page}, checked, noSj, wAsVe);
}

std::vector<std::string> ChainNames(std::string_view variant) { return NamesOf(CheckedVariant(variant)); }

}  // namespace veltrix
