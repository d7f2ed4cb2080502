#include "engine/recode/text_recode_stream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <utility>
#include <vector>

#include "engine/pages/filters.h"
#include "engine/recode/lost_bytes.h"
#include "engine/recode/recode_stream.h"
#include "engine/pages/utf8.h"
#include "engine/pages/utf8_filters.h"
#include "engine/recode/ways_in.h"

namespace {

constexpr unsigned kAllPages = (1u << kCodePageCount) - 1;

// Letters of the scripts a garbled text shows: Latin above ASCII, Greek, Cyrillic (as FindWaysIn).
bool IsLetterAboveAscii(char32_t c) {
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF) ||
         (c >= 0x400 && c <= 0x52F);
}

// What FindWaysIn asks of a character above ASCII, and its byte in the way's page, in one word looked
// up once per character of the Basic Multilingual Plane (no page holds one beyond it): the pages that
// may be ways of a text holding it, strictly (those that hold it; all when no page does) and when only
// its letters must be held, and the byte plus one (0: the way's page lacks it).
class CharFacts {
 public:
  explicit CharFacts(CodePage way) : way_(way), facts_(0x10000, 0) {}

  static unsigned Strict(std::uint32_t f) { return f & kAllPages; }
  static unsigned Relaxed(std::uint32_t f) { return (f >> 6) & kAllPages; }
  static int WayByte(std::uint32_t f) { return static_cast<int>((f >> 12) & 0x1FF) - 1; }

  // The facts of the characters looked up so far, by character (0: not yet).
  const std::uint32_t* Known() const { return facts_.data(); }

  std::uint32_t Of(char32_t c) {
    if (c > 0xFFFF) return kAllPages | kAllPages << 6;  // kept aside on every way
    const std::uint32_t f = facts_[c];
    return f ? f : Learn(c);
  }

 private:
  std::uint32_t Learn(char32_t c) {
    unsigned holders = 0;
    for (int p = 0; p < kCodePageCount; ++p)
      if (WayByteOf(static_cast<CodePage>(p), c) >= 0) holders |= 1u << p;
    if (holders == 0 || c == kAsideByte) holders = kAllPages;
    const unsigned relaxed = IsLetterAboveAscii(c) ? holders : kAllPages;
    const int b = c == kAsideByte ? -1 : WayByteOf(way_, c);
    const std::uint32_t f = holders | relaxed << 6 | static_cast<std::uint32_t>(b + 1) << 12 | 1u << 31;
    facts_[c] = f;
    return f;
  }

  CodePage way_;
  std::vector<std::uint32_t> facts_;  // 0: not yet looked up
};

// The length of the sequence a lead byte starts where any continuation bytes complete it (two: C2..DF;
// three: E1..EF but ED, whose second byte is bounded); 0 for the others.
constexpr auto kQuickLength = [] {
  std::array<unsigned char, 256> length{};
  for (int b = 0xC2; b <= 0xDF; ++b) length[b] = 2;
  for (int b = 0xE1; b <= 0xEF; ++b) length[b] = b == 0xED ? 0 : 3;
  return length;
}();

// How many kAsideByte bytes `n` bytes hold (seldom any: found by memchr, not byte by byte).
std::size_t AsideBytes(const char* p, std::size_t n) {
  std::size_t count = 0;
  for (const char* end = p + n; p < end; ++p, ++count) {
    p = static_cast<const char*>(std::memchr(p, kAsideByte, static_cast<std::size_t>(end - p)));
    if (!p) break;
  }
  return count;
}

// The UTF-8 form of each Windows-1251 byte (0x98, undefined there, as U+0098), as "wu" writes it.
struct WinForm {
  unsigned char size;
  unsigned char bytes[3];
};
const WinForm* WinForms() {
  static const std::vector<WinForm> forms = [] {
    std::vector<WinForm> f(256);
    for (int b = 0; b < 256; ++b) {
      std::string s;
      AppendUtf8(s, CharOfByte(CodePage::Win1251, static_cast<unsigned char>(b)));
      f[b].size = static_cast<unsigned char>(s.size());
      for (std::size_t k = 0; k < s.size(); ++k) f[b].bytes[k] = static_cast<unsigned char>(s[k]);
    }
    return f;
  }();
  return forms.data();
}

// The kept-aside characters of the kAsideByte bytes between two stages, in text order: the stage
// before pushes them as it writes those bytes out, the one after takes them as it reads them. A run of
// byte tables leaves every such byte where it is (no table moves an ASCII byte), so it shares the
// queue of the stage before it; "uw" keeps aside characters of its own and has a queue of its own.
using AsideQueue = std::deque<char32_t>;

// One step of the variant's byte recoding: a run of filters as the whole-document recoding applies
// it, or "uw" alone (as RecodeBytesThrough splits the variant).
class ByteStage {
 public:
  ByteStage(const ByteStage&) = delete;  // its stream's sink knows where it is
  ByteStage& operator=(const ByteStage&) = delete;
  explicit ByteStage(const std::string& run, int wAsVe, int noSj) : uw_(false) {
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    std::string parsed = run;
    ParseVariant(slots, parsed, nullptr, false);
    stream_ = std::make_unique<RecodeStream>(slots, wAsVe, noSj, [this](std::string_view bytes) {
      out_.append(bytes);
      return true;
    });
  }
  // "uw", taking the kept-aside characters of its input from `in` and giving those of its output to
  // `out`.
  ByteStage(AsideQueue* in, AsideQueue* out) : uw_(true), in_(in), out_aside_(out) {}
  // "uw" straight after the way in, giving back the letters whose second byte `page` lost.
  ByteStage(CodePage page, AsideQueue* in, AsideQueue* out, LostLetters* counts)
      : uw_(true), restore_(true), page_(page), in_(in), out_aside_(out), counts_(counts) {}

  // Recodes `in` (the last piece when `final`) into `out`. False when memory ran out.
  bool Feed(std::string& in, bool final, std::string& out) {
    out.clear();
    if (!uw_) {
      out_.swap(out);
      const bool ok = stream_->Feed(in) && (!final || stream_->Finish());
      out_.swap(out);
      return ok && !stream_->OutOfMemory();
    }
    if (!carry_.empty()) {
      carry_.append(in);
      in.swap(carry_);
    }
    carry_.clear();
    if (restore_) return Restore(in, final, out);
    out.resize(in.size());
    std::size_t written = 0;
    auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t consumed =
        Utf8SequencesToWin1251Aside(p, in.size(), final, reinterpret_cast<unsigned char*>(out.data()), written,
                                    [this](char32_t c) { out_aside_->push_back(c ? c : Take()); });
    carry_.assign(in, consumed, std::string::npos);
    out.resize(written);
    return true;
  }

 private:
  // A lost letter is told by its word: the piece is recoded up to its last blank (a word is whole
  // there, and no sequence is cut), the rest waits for the next piece.
  static constexpr std::size_t kLongestWait = std::size_t{1} << 20;
  bool Restore(std::string& in, bool final, std::string& out) {
    std::size_t cut = in.size();
    if (!final) {
      const std::size_t blank = in.find_last_of(" \t\r\n");
      if (blank != std::string::npos) {
        cut = blank + 1;
      } else if (in.size() < kLongestWait) {
        cut = 0;
      } else {
        cut = Utf8CharacterStart(in, cut - 1);  // the last character, perhaps cut, waits whole
      }
    }
    const std::size_t mine = AsideBytes(in.data(), cut);
    std::vector<char32_t> kept;
    kept.reserve(mine);
    for (std::size_t k = 0; k < mine; ++k) kept.push_back(Take());
    LostLetters found;
    out = Utf8SequencesToWin1251Restoring(std::string_view(in).substr(0, cut), page_, kAsideByte, &kept, &found, true);
    out_aside_->insert(out_aside_->end(), kept.begin(), kept.end());
    counts_->guessed += found.guessed;
    counts_->unknown += found.unknown;
    carry_.assign(in, cut, std::string::npos);
    return true;
  }

  // The character of the next kAsideByte read (U+001A itself should the queue run dry).
  char32_t Take() {
    if (in_->empty()) return kAsideByte;
    const char32_t c = in_->front();
    in_->pop_front();
    return c;
  }

  bool uw_;
  bool restore_ = false;
  CodePage page_ = CodePage::Win1251;
  AsideQueue* in_ = nullptr;
  AsideQueue* out_aside_ = nullptr;
  LostLetters* counts_ = nullptr;
  std::unique_ptr<RecodeStream> stream_;
  std::string out_;    // what the stream gives while it is fed
  std::string carry_;  // "uw": a sequence cut at the piece's end
};

}  // namespace

struct TextRecodeStream::State {
  CodePage way;
  CharFacts facts;
  Sink sink;
  std::vector<std::unique_ptr<ByteStage>> stages;
  unsigned strict = kAllPages, relaxed = kAllPages;
  std::string carry;             // a UTF-8 sequence cut at the end of the last piece
  unsigned long long consumed = 0;
  // Kept-aside characters whose byte has not come out yet: the front one those of the way in, the
  // back one those of the result.
  std::deque<AsideQueue> queues{1};
  std::string held;              // result bytes from a kept-aside byte whose character is not yet read
  std::string bytes, next, utf8;
  std::size_t utf8Size = 0;      // of `utf8`, which only grows (so that it is not cleared each time)
  std::size_t unfit = 0;
  char32_t firstUnfit = 0;
  LostLetters lost;
  char32_t failedChar = 0;
  unsigned long long failedOffset = 0;
  Stop stop = Stop::None;
  bool finished = false;

  explicit State(CodePage w) : way(w), facts(w) {}

  unsigned WayBit() const { return 1u << static_cast<int>(way); }

  // The text in the way's page: characters it lacks become kAsideByte and wait in the first queue.
  bool ToPage(const unsigned char* p, std::size_t n, bool final) {
    bytes.resize(n);
    auto* o = reinterpret_cast<unsigned char*>(bytes.data());
    std::size_t i = 0, w = 0;
    const unsigned wayBit = WayBit();
    const bool mayFail = way != CodePage::Win1251;
    // Kept in registers: the bytes written through `o` could otherwise be any of the members.
    unsigned strictWays = strict, relaxedWays = relaxed;
    auto done = [&](bool ok) {
      strict = strictWays;
      relaxed = relaxedWays;
      bytes.resize(w);
      return ok;
    };
    while (i < n) {
      const unsigned char b = p[i];
      if (b < 0x80) {
        if (b == kAsideByte) queues.front().push_back(b);
        o[w++] = b;
        ++i;
        continue;
      }
      // The commonest run of a Cyrillic text: ASCII and characters of two and three bytes that the page
      // holds, each one lookup (the rarer forms, and the last two bytes, take the careful way below).
      for (const std::uint32_t* known = facts.Known(); i + 3 <= n;) {
        const unsigned b0 = p[i], b1 = p[i + 1], b2 = p[i + 2];
        if (b0 < 0x80 && b0 != kAsideByte) {
          o[w++] = static_cast<unsigned char>(b0);
          ++i;
          continue;
        }
        const unsigned len = kQuickLength[b0];
        if (len == 0 || (b1 & 0xC0) != 0x80 || (len == 3 && (b2 & 0xC0) != 0x80)) break;
        const unsigned c = len == 3 ? ((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F)) : ((b0 & 0x1F) << 6 | (b1 & 0x3F));
        const std::uint32_t f = known[c];
        const int in = CharFacts::WayByte(f);
        if (f == 0 || in < 0 || (mayFail && !(CharFacts::Relaxed(f) & relaxedWays & wayBit))) break;
        strictWays &= CharFacts::Strict(f);
        relaxedWays &= CharFacts::Relaxed(f);
        o[w++] = static_cast<unsigned char>(in);
        i += len;
      }
      if (i >= n || p[i] < 0x80) continue;  // the run ended at the text's end or in ASCII
      const unsigned char lead = p[i];
      char32_t c = 0;
      int len = 0;
      if (lead >= 0xC2 && lead <= 0xDF && i + 1 < n && IsUtf8Continuation(p[i + 1])) {
        c = static_cast<char32_t>((lead & 0x1F) << 6 | (p[i + 1] & 0x3F));
        len = 2;
      } else {
        len = DecodeUtf8(p + i, n - i, c);
      }
      if (len == 0) {
        if (!final && IsUtf8Prefix(p + i, n - i)) break;  // the rest comes with the next piece
        failedOffset = consumed + i;
        stop = Stop::NotUtf8;
        return done(false);
      }
      const std::uint32_t f = facts.Of(c);
      strictWays &= CharFacts::Strict(f);
      relaxedWays &= CharFacts::Relaxed(f);
      if (mayFail && !(relaxedWays & wayBit)) {
        failedChar = c;
        stop = Stop::WayLacks;
        return done(false);
      }
      const int in = CharFacts::WayByte(f);
      if (in < 0) {
        queues.front().push_back(c);
        o[w++] = kAsideByte;
      } else {
        o[w++] = static_cast<unsigned char>(in);
      }
      i += static_cast<std::size_t>(len);
    }
    carry.assign(reinterpret_cast<const char*>(p) + i, n - i);
    consumed += i;
    return done(true);
  }

  // Result bytes (Windows-1251) as UTF-8, each kept-aside byte given back its character.
  void FromResult(bool final) {
    AsideQueue& aside = queues.back();
    const WinForm* forms = WinForms();
    const auto* p = reinterpret_cast<const unsigned char*>(held.data());
    const std::size_t n = held.size();
    // A kept-aside character takes at most four bytes, any other three.
    if (utf8.size() < n * 4) utf8.resize(n * 4);
    auto* o = reinterpret_cast<unsigned char*>(utf8.data());
    std::size_t i = 0, w = 0;
    for (; i < n; ++i) {
      const unsigned char b = p[i];
      if (b == kAsideByte) {
        if (aside.empty() && !final) break;  // its character is further on in the text
        const char32_t c = aside.empty() ? char32_t{kAsideByte} : aside.front();
        if (!aside.empty()) aside.pop_front();
        if (ByteOfChar(CodePage::Win1251, c) < 0 && unfit++ == 0) firstUnfit = c;
        w += EncodeUtf8(c, o + w);
        continue;
      }
      // ASCII too: its form is the byte itself.
      const WinForm& form = forms[b];
      std::memcpy(o + w, form.bytes, 3);  // room for three is always there; `size` of them count
      w += form.size;
    }
    utf8Size = w;
    held.erase(0, i);
  }

  bool Run(std::string_view piece, bool final) {
    if (stop != Stop::None || finished) return false;
    try {
      std::string joined;
      const unsigned char* p = reinterpret_cast<const unsigned char*>(piece.data());
      std::size_t n = piece.size();
      if (!carry.empty()) {
        joined = carry;
        joined.append(piece);
        p = reinterpret_cast<const unsigned char*>(joined.data());
        n = joined.size();
      }
      if (!ToPage(p, n, final)) return false;
      for (const std::unique_ptr<ByteStage>& stage : stages) {
        if (!stage->Feed(bytes, final, next)) {
          stop = Stop::OutOfMemory;
          return false;
        }
        bytes.swap(next);
      }
      held.append(bytes);
      FromResult(final);
      if (utf8Size > 0 && !sink(std::string_view(utf8.data(), utf8Size))) {
        stop = Stop::Sink;
        return false;
      }
    } catch (const std::bad_alloc&) {
      stop = Stop::OutOfMemory;
      return false;
    }
    return true;
  }
};

TextRecodeStream::TextRecodeStream(CodePage way, const std::string& variant, int wAsVe, int noSj, Sink sink)
    : m_state(std::make_unique<State>(way)) {
  State& s = *m_state;
  s.sink = std::move(sink);
  // As RecodeBytesThrough reads the variant: "uw" by itself, each run of other filters as one.
  // (A deque keeps its elements where they are as it grows.)
  for (const RecodeStage& stage : RecodeStagesOf(variant)) {
    if (!stage.uw) {
      s.stages.push_back(std::make_unique<ByteStage>(stage.run, wAsVe, noSj));
      continue;
    }
    AsideQueue* in = &s.queues.back();
    AsideQueue* out = &s.queues.emplace_back();
    if (stage.first && PageLosesBytes(way))
      s.stages.push_back(std::make_unique<ByteStage>(way, in, out, &s.lost));
    else
      s.stages.push_back(std::make_unique<ByteStage>(in, out));
  }
}

TextRecodeStream::~TextRecodeStream() = default;

bool TextRecodeStream::Feed(std::string_view utf8) { return m_state->Run(utf8, false); }

bool TextRecodeStream::Finish() {
  const bool ok = m_state->Run({}, true);
  m_state->finished = true;
  return ok;
}

TextRecodeStream::Stop TextRecodeStream::stop() const { return m_state->stop; }

bool TextRecodeStream::WayHolds() const {
  const State& s = *m_state;
  if (s.way == CodePage::Win1251) return true;
  const unsigned ways = s.strict ? s.strict : s.relaxed;
  return (ways & s.WayBit()) != 0;
}

bool TextRecodeStream::WayInDoubt() const {
  const State& s = *m_state;
  return s.way != CodePage::Win1251 && s.strict != 0 && !(s.strict & s.WayBit());
}

std::size_t TextRecodeStream::unfitCount() const { return m_state->unfit; }
char32_t TextRecodeStream::firstUnfit() const { return m_state->firstUnfit; }
LostLetters TextRecodeStream::lostLetters() const { return m_state->lost; }
unsigned long long TextRecodeStream::failedOffset() const { return m_state->failedOffset; }
char32_t TextRecodeStream::failedChar() const { return m_state->failedChar; }
