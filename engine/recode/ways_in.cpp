/*
 * Takes UTF-8 text into the 8-bit code pages, runs a variant string over the bytes and turns the
 * result back into characters. FindWaysIn picks the pages and writes the text in each;
 * TextThroughWay hands out one of them, RecodeThrough runs the stages that RecodeStagesOf cuts,
 * and RecodeTextThrough rebuilds the text. What ties these steps together is order: the n-th
 * kAsideByte in the bytes belongs to the n-th entry of the aside list, so a step that adds or
 * drops a marker must change the list alike. A way with misreading steps goes by characters
 * through UndoMisreading instead. A listed line carries its way as a tag, written by WayTagOf and
 * read back by WayOfLine.
 */
#include "engine/recode/ways_in.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/faithful/detection.h"
#include "engine/faithful/scoring.h"
#include "engine/pages/filters.h"
#include "engine/pages/utf8.h"
#include "engine/pages/utf8_filters.h"
#include "engine/recode/misread_text.h"
#include "engine/recode/recode_text.h"

namespace {

std::vector<char32_t> Characters(std::string_view utf8) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const int n = DecodeUtf8(p + i, utf8.size() - i, c);
    if (n == 0) {  // not UTF-8 here: the byte as the C1 control or Latin-1 letter of its number
      c = p[i];
      ++i;
    } else {
      i += static_cast<std::size_t>(n);
    }
    out.push_back(c);
  }
  return out;
}

// Asks through WayByteOf rather than ByteOfChar, so a C1 control such as U+0097 counts as held (by
// Windows-1252) and can rule out a page that lacks it.
bool HeldBySomePage(char32_t c) {
  for (int p = 0; p < kCodePageCount; ++p)
    if (WayByteOf(static_cast<CodePage>(p), c) >= 0) return true;
  return false;
}

// Letters of the scripts a garbled text shows: Latin above ASCII, Greek, Cyrillic.
bool IsLetterAboveAscii(char32_t c) {
  // U+00D7 and U+00F7 are the multiplication and division signs, which sit among the Latin-1
  // letters. Signs do not rule a page out in the relaxed pass of FindWaysIn, letters do.
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF) ||
         (c >= 0x400 && c <= 0x52F);
}

// ByteOfChar for one page, each character of the Basic Multilingual Plane looked up once: a text
// holds few distinct characters, and most of them many times.
class PageBytes {
 public:
  // The table has one entry for each of the 65536 characters of the plane, so build one object per
  // text, not one per character.
  explicit PageBytes(CodePage page) : page_(page), bytes_(0x10000, kUnknown) {}
  int Of(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    // Must come before the table is indexed: a character beyond U+FFFF has no entry there.
    if (c > 0xFFFF) return -1;
    std::int16_t& b = bytes_[c];
    if (b == kUnknown) b = static_cast<std::int16_t>(WayByteOf(page_, c));
    return b;
  }

 private:
  // Differs from the -1 of a character the page lacks, so a failed lookup is remembered too and
  // not repeated.
  static constexpr std::int16_t kUnknown = -2;
  CodePage page_;
  std::vector<std::int16_t> bytes_;
};

// The text in `page`; characters for which `aside` says so become kAsideByte and are kept.
template <typename Aside>
void WriteInPage(const std::vector<char32_t>& chars, CodePage page, Aside&& asideOf, std::string& bytes,
                 std::vector<char32_t>& aside) {
  // Both outputs are emptied first, so `chars` must not be the same vector as `aside`.
  bytes.clear();
  aside.clear();
  bytes.reserve(chars.size());
  PageBytes inPage(page);
  for (char32_t c : chars) {
    // U+001A would otherwise pass as plain ASCII and look like a marker with no entry in `aside`;
    // forcing -1 gives it one. The number of kAsideByte in `bytes` thus equals the size of
    // `aside`.
    const int b = c == kAsideByte ? -1 : inPage.Of(c);
    if (b < 0 || asideOf(c)) {
      bytes.push_back(static_cast<char>(kAsideByte));
      aside.push_back(c);
    } else {
      bytes.push_back(static_cast<char>(b));
    }
  }
}

}  // namespace

int WayByteOf(CodePage page, char32_t c) {
  if (page == CodePage::Win1252 && c >= 0x80 && c <= 0x9F) return static_cast<int>(c);
  return ByteOfChar(page, c);
}

bool TextThroughWay(const TextWays& text, CodePage page, std::string& bytes, std::vector<char32_t>& aside) {
  // `ways`, `bytes` and `aside` of TextWays run in parallel: one index names the same way in all
  // three.
  for (size_t i = 0; i < text.ways.size(); ++i) {
    if (text.ways[i] == page) {
      bytes = text.bytes[i];
      aside = text.aside[i];
      return true;
    }
  }
  // Windows-1251 is projected afresh even when it is none of the ways; whatever it lacks, letters
  // included, goes aside. Another page that is not a way fails and leaves the outputs untouched.
  if (page != CodePage::Win1251) return false;
  WriteInPage(Characters(text.utf8), page, [](char32_t) { return false; }, bytes, aside);
  return true;
}

const char* PageDisplayName(CodePage page) {
  switch (page) {
    case CodePage::Win1251: return "Windows-1251";
    case CodePage::Win1252: return "Windows-1252";
    case CodePage::Koi8r: return "KOI8-R";
    case CodePage::Ibm866: return "DOS 866";
    case CodePage::Iso88595: return "ISO 8859-5";
    case CodePage::MacCyrillic: return "Mac Cyrillic";
  }
  return "";
}

bool IsUtf8TextSource(std::string_view bytes) { return HasNonAscii(bytes) && IsValidUtf8(bytes); }

// Works in two passes over the pages: the strict one wants every character that some page holds,
// the relaxed one forgives signs. A text mixing "П" and "é" passes neither, since no one page has
// both letters, and `ways` stays empty.
TextWays FindWaysIn(std::string_view utf8) {
  TextWays out;
  out.utf8 = std::string(utf8);
  const std::vector<char32_t> chars = Characters(utf8);
  // The distinct characters above ASCII (in the order met: only whether a page holds all of them
  // matters), each with the pages that hold it.
  std::vector<char32_t> distinct;
  // One flag per Unicode code point; the bound on `c` below keeps the index inside it.
  std::vector<bool> seen(0x110000);
  for (char32_t c : chars)
    if ((c >= 0x80 || c == kAsideByte) && c < 0x110000 && !seen[c]) {
      seen[c] = true;
      distinct.push_back(c);
    }
  // The relaxed pass runs only when the strict one found no page, so a page that loses signs is
  // never listed beside one that holds them.
  for (int relaxed = 0; relaxed < 2 && out.ways.empty(); ++relaxed) {
    for (int p = 0; p < kCodePageCount; ++p) {
      const CodePage page = static_cast<CodePage>(p);
      bool holds = true;
      for (char32_t c : distinct) {
        if (c == kAsideByte || WayByteOf(page, c) >= 0) continue;
        // Such a character, an emoji for example, cannot tell the pages apart; letting it count
        // would rule out every page.
        if (!HeldBySomePage(c)) continue;            // kept aside on every way
        if (relaxed && !IsLetterAboveAscii(c)) continue;  // a sign this page lacks, kept aside
        holds = false;
        break;
      }
      if (!holds) continue;
      // The three vectors must grow together, or the shared index that TextThroughWay relies on
      // breaks.
      out.ways.push_back(page);
      out.bytes.emplace_back();
      out.aside.emplace_back();
      WriteInPage(chars, page, [](char32_t) { return false; }, out.bytes.back(), out.aside.back());
    }
  }
  return out;
}

// The page given here is just a filler: the functions that take a way look at `steps` first when
// it is not empty.
WayIn MisreadWay(const std::string& steps) { return {true, CodePage::Win1251, steps}; }

std::string WayPagesName(const WayIn& way) {
  if (!way.throughPage) return "";
  std::vector<MisreadStep> steps;
  // Steps that do not parse fall back to the name of the way's page.
  if (way.steps.empty() || !ParseSteps(way.steps, steps)) return CodePageName(way.page);
  std::string out;
  for (const MisreadStep& s : steps) out += (out.empty() ? "" : ",") + std::string(s.through->name);
  return out;
}

// Page names are tried first, then misreading steps with their trailing blanks cut. `way` is
// changed only on success, so WayOfLine can go on to its default after a failure.
bool ParseWayName(std::string_view name, WayIn& way) {
  CodePage page;
  if (ParseCodePageName(name, page)) {
    // Replaces the whole way, which also clears any steps it held before.
    way = {true, page};
    return true;
  }
  const std::string steps(name.substr(0, name.find_last_not_of(' ') + 1));
  std::vector<MisreadStep> parsed;
  if (!ParseSteps(steps, parsed)) return false;
  way = MisreadWay(steps);
  return true;
}

// A tag whose name cannot be parsed is treated like no tag. The caller has to say whether the
// source is text, because an untagged line looks the same for both kinds.
WayIn WayOfLine(const std::string& line, bool textSource) {
  const std::string variant = VariantOfLine(line);
  const std::size_t tag = variant.find(kWayTag);
  WayIn way;
  if (tag != std::string::npos && ParseWayName(std::string_view(variant).substr(tag + std::strlen(kWayTag)), way))
    return way;
  return {textSource, CodePage::Win1251};
}

std::string VariantOfListedLine(const std::string& line) {
  std::string variant = VariantOfLine(line);
  const std::size_t tag = variant.find(kWayTag);
  if (tag != std::string::npos) variant.erase(tag);
  return variant;
}

// The counterpart of WayOfLine. Windows-1251 over text and the source's plain bytes both give an
// empty tag, and the `textSource` argument there tells them apart again.
std::string WayTagOf(WayIn way) {
  // Steps must be checked before the page: MisreadWay sets the page to Windows-1251, and the next
  // test would then drop the tag.
  if (way.throughPage && !way.steps.empty()) return std::string(kWayTag) + way.steps;
  if (!way.throughPage || way.page == CodePage::Win1251) return "";
  return std::string(kWayTag) + CodePageName(way.page);
}

std::string WayDisplayText(WayIn way) {
  if (!way.throughPage) return "";
  if (!way.steps.empty()) return "Read as " + WayPagesName(way);
  return std::string("Read as ") + PageDisplayName(way.page);
}

// Bytes D0 9F ("П") become the single byte CF. C2 A3 ("£") has no Windows-1251 byte, so C2 is
// copied alone and A3 is then looked at by itself; as a continuation byte it starts no sequence
// and is copied too.
std::string Utf8SequencesToWin1251(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    const int n = p[i] >= 0x80 ? DecodeUtf8(p + i, bytes.size() - i, c) : 0;
    const int b = n > 1 ? ByteOfChar(CodePage::Win1251, c) : -1;
    if (b >= 0) {
      out.push_back(static_cast<char>(b));
      i += static_cast<std::size_t>(n);
    } else {
      out.push_back(static_cast<char>(p[i]));
      ++i;
    }
  }
  return out;
}

// Each turn reads at least one byte and writes exactly one, after reading, so the write position
// never passes the read position and `out` may be `in`.
std::size_t Utf8SequencesToWin1251Aside(const unsigned char* in, std::size_t n, bool final, unsigned char* out,
                                        std::size_t& written, const std::function<void(char32_t)>& aside) {
  std::size_t i = 0, w = 0;
  while (i < n) {
    const unsigned char b = in[i];
    if (b < 0x80) {
      // The marker stays in the bytes, and the 0 tells the caller to move the next old entry over,
      // which keeps markers and list in step.
      if (b == kAsideByte) aside(0);
      out[w++] = b;
      ++i;
      continue;
    }
    char32_t c = 0;
    const int len = DecodeUtf8(in + i, n - i, c);
    if (len == 0) {
      // A piece ending in a lone D0 stops here and the return value leaves that byte out; the
      // caller must put it in front of the next piece. With `final` set it is copied as it is.
      if (!final && IsUtf8Prefix(in + i, n - i)) break;  // the rest of the sequence comes with the next piece
      out[w++] = b;  // not UTF-8: passes unchanged
      ++i;
      continue;
    }
    const int target = Win1251ByteOf(c);
    if (target >= 0) {
      out[w++] = static_cast<unsigned char>(target);
    } else {
      out[w++] = kAsideByte;
      aside(c);
    }
    i += static_cast<std::size_t>(len);
  }
  written = w;
  return i;
}

std::string Utf8SequencesToWin1251Aside(std::string_view bytes, std::vector<char32_t>* aside) {
  // One output byte per input byte is the most there can be; the string is cut to the written
  // length afterwards.
  std::string out(bytes.size(), '\0');
  std::vector<char32_t> kept;
  std::size_t next = 0, written = 0;
  Utf8SequencesToWin1251Aside(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), true,
                              reinterpret_cast<unsigned char*>(out.data()), written, [&](char32_t c) {
                                if (!aside) return;
                                if (c != 0) kept.push_back(c);
                                else kept.push_back(next < aside->size() ? (*aside)[next++] : char32_t{kAsideByte});
                              });
  out.resize(written);
  // Replaced only now, because the callback reads the old list until the last byte is done.
  if (aside) *aside = std::move(kept);
  return out;
}

namespace {

// How the first "uw" of a chain treats the bytes a way in lost.
struct LostBytesOfWay {
  // The defaults are those of a byte source, as RecodeBytesThrough uses them: "?" as the mark,
  // nothing kept aside, nothing counted.
  CodePage page = CodePage::Win1251;
  unsigned char unknownMark = '?';
  // Read and rewritten by each "uw" stage, so after the chain it matches the markers of the result
  // and no longer those of the input.
  std::vector<char32_t>* aside = nullptr;
  LostLetters* counts = nullptr;
};

// Leading blanks are skipped, and "uw" must be a whole token: a longer code that begins with the
// same letters does not count.
bool StartsWithUw(const std::string& variant) {
  size_t pos = variant.find_first_not_of(' ');
  return pos != std::string::npos && variant.compare(pos, 2, "uw") == 0 &&
         (pos + 2 == variant.size() || variant[pos + 2] == ' ');
}

std::string RecodeThrough(std::string_view bytes, const std::string& variant, int wAsVe, int noSj,
                          const LostBytesOfWay& lost) {
  // "uw" here, each run of other filters by the whole-document recoding.
  std::string text(bytes);
  // Each stage works on the output of the one before. Lost bytes are restored only when "uw" comes
  // first, since only then does it see the bytes as the way in wrote them; after a table they no
  // longer show what the page lost.
  for (const RecodeStage& stage : RecodeStagesOf(variant)) {
    if (!stage.uw)
      text = RecodeVariant(text, stage.run, wAsVe, noSj).text;
    else if (stage.first && PageLosesBytes(lost.page))
      text = Utf8SequencesToWin1251Restoring(text, lost.page, lost.unknownMark, lost.aside, lost.counts,
                                             lost.aside != nullptr);
    else if (lost.aside)
      text = Utf8SequencesToWin1251Aside(text, lost.aside);
    else
      text = Utf8SequencesToWin1251(text);
  }
  return text;
}

}  // namespace

// "uw kw " gives two stages: a "uw" marked as first, then the run "kw ". Neighbouring codes other
// than "uw" are gathered into one run, so they reach RecodeVariant together.
std::vector<RecodeStage> RecodeStagesOf(const std::string& variant) {
  std::vector<RecodeStage> stages;
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    stages.push_back({false, false, std::move(run)});
    // A moved-from string has no guaranteed content, so it is emptied before the next run is
    // gathered.
    run.clear();
  };
  const std::string v = variant.substr(0, variant.find(kWayTag));
  std::size_t pos = 0;
  int tokens = 0;
  // Blanks in a row produce empty tokens, which are skipped without using up a slot.
  while (pos < v.size() && tokens < kChainSlots) {
    const std::size_t blank = v.find(' ', pos);
    const std::string token = v.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos);
    pos = blank == std::string::npos ? v.size() : blank + 1;
    if (token.empty()) continue;
    if (token == "uw") {
      flush();
      // The count goes up after this, so it is 0 just for the chain's first filter.
      stages.push_back({true, tokens == 0, {}});
    } else if (FilterIdOfCode(token) != kNoFilter) {
      run += token + ' ';
    } else {
      break;
    }
    ++tokens;
  }
  // The last run has no "uw" behind it to push it out.
  flush();
  return stages;
}

std::string RecodeBytesThrough(std::string_view bytes, const std::string& variant, int wAsVe, int noSj) {
  return RecodeThrough(bytes, variant, wAsVe, noSj, LostBytesOfWay{});
}

LostLetters LostLettersOfLine(const std::string& line, const TextWays* text, std::string_view stretch) {
  LostLetters counts;
  const std::string variant = VariantOfListedLine(line);
  const WayIn way = WayOfLine(line, text != nullptr);
  // Letters are given back by a leading "uw" or by misreading steps; with neither, the counts stay
  // zero and no recoding is needed.
  if (!StartsWithUw(variant) && way.steps.empty()) return counts;
  if (text && !way.steps.empty()) return RecodeMisreadText(text->utf8, way).lost;
  if (text) {
    std::string bytes;
    std::vector<char32_t> aside;
    const CodePage page = way.throughPage ? way.page : CodePage::Win1251;
    // The restoring is run for its counts alone: the returned text is dropped, and `aside` is a
    // local copy, so the ways in `text` do not change.
    if (TextThroughWay(*text, page, bytes, aside) && PageLosesBytes(page))
      Utf8SequencesToWin1251Restoring(bytes, page, kAsideByte, &aside, &counts, true);
    return counts;
  }
  Utf8SequencesToWin1251Restoring(stretch, CodePage::Win1251, '?', nullptr, &counts);
  return counts;
}

namespace {

// A misreading undone by characters: the whole text, and its Windows-1251 form.
WholeText UndoMisreading(std::string_view utf8, const std::string& stepsName) {
  WholeText out;
  std::vector<MisreadStep> steps;
  if (!ParseSteps(stepsName, steps)) return out;
  const std::vector<char32_t> chars = Characters(utf8);
  const std::u32string undone = UndoSteps(std::u32string(chars.begin(), chars.end()), steps, nullptr, &out.lost);
  out.ok = true;
  for (char32_t c : undone) {
    AppendUtf8(out.utf8, c);
    const int w = c == kAsideByte ? -1 : ByteOfChar(CodePage::Win1251, c);
    if (w >= 0) {
      out.cp1251.push_back(static_cast<char>(w));
    } else {
      out.cp1251.push_back('?');
      out.unfit.push_back(c);
    }
  }
  return out;
}

}  // namespace

WholeText RecodeMisreadText(std::string_view utf8, const WayIn& way) { return UndoMisreading(utf8, way.steps); }

WholeText RecodeTextThrough(const TextWays& text, WayIn way, const std::string& variant, int wAsVe, int noSj) {
  // Along misreading steps the variant and the "lw" switches play no part.
  if (!way.steps.empty()) return UndoMisreading(text.utf8, way.steps);
  WholeText out;
  std::string bytes;
  std::vector<char32_t> aside;
  const CodePage page = way.throughPage ? way.page : CodePage::Win1251;
  if (!TextThroughWay(text, page, bytes, aside)) return out;
  // This call also rewrites `aside` to fit the result, so the loop below must come after it.
  const std::string result = RecodeThrough(bytes, variant, wAsVe, noSj, {page, kAsideByte, &aside, &out.lost});
  out.ok = true;
  size_t next = 0;
  for (unsigned char b : result) {
    // The list is used up in order. A marker beyond its end is treated as an ordinary byte.
    if (b == kAsideByte && next < aside.size()) {
      const char32_t c = aside[next++];
      AppendUtf8(out.utf8, c);
      // A character the way's page lacked may still fit Windows-1251: "—" kept aside on a KOI8-R
      // way becomes byte 97 here and is not counted as unfit.
      const int w = ByteOfChar(CodePage::Win1251, c);
      if (w >= 0) {
        out.cp1251.push_back(static_cast<char>(w));
      } else {
        out.cp1251.push_back('?');
        out.unfit.push_back(c);
      }
      continue;
    }
    AppendUtf8(out.utf8, CharOfByte(CodePage::Win1251, b));
    out.cp1251.push_back(static_cast<char>(b));
  }
  return out;
}

// The line's sample holds markers but not their characters. The text is recoded again along the
// line's way, the sample is found in the result, and the markers before it tell where in the aside
// list to begin. Wherever this fails, the sample is returned as plain Windows-1251 characters.
std::string LineSampleText(const TextWays& text, const std::string& line, int wAsVe, int noSj) {
  const std::size_t marker = line.find(kLineMarker);
  // Without a marker `find` gives npos, and the smaller value takes the whole line.
  std::string sample = line.substr(0, std::min(marker, line.size()));
  while (!sample.empty() && (sample.back() == ' ' || sample.back() == '\0')) sample.pop_back();
  std::string plain = PageToUtf8(CodePage::Win1251, sample);
  const WayIn way = WayOfLine(line, true);
  if (sample.find(static_cast<char>(kAsideByte)) == std::string::npos || !way.steps.empty()) return plain;
  std::string bytes;
  std::vector<char32_t> aside;
  if (!TextThroughWay(text, way.throughPage ? way.page : CodePage::Win1251, bytes, aside)) return plain;
  // The sample starts at the text's first word above ASCII: the text recoded that far and a little
  // beyond holds it, and the kept-aside bytes before it tell which characters are its own.
  const std::size_t firstHigh = static_cast<std::size_t>(
      std::find_if(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) != 0; }) - bytes.begin());
  constexpr std::size_t kBeyond = 4 * kSampleSize;
  // Limits the work to the start of the text. `aside` may stay longer, as its surplus entries
  // belong to markers after the cut. Without a byte above ASCII, `firstHigh` is the full size and
  // nothing is cut.
  if (bytes.size() > firstHigh + kBeyond) bytes.resize(firstHigh + kBeyond);
  std::string result =
      RecodeThrough(bytes, VariantOfListedLine(line), wAsVe, noSj, {way.page, kAsideByte, &aside, nullptr});
  // The line shows line breaks and tabs as blanks, as the chain's tables blank every byte below 15.
  for (char& b : result)
    if (static_cast<unsigned char>(b) < 15) b = ' ';
  // The last few bytes of the sample may hold a sequence its end cut.
  constexpr std::size_t kCutEnd = 8;
  // A sample of 40 bytes is searched by its first 32; one of 16 or fewer is searched whole, as too
  // little would be left to find the right place.
  const std::string key = sample.substr(0, sample.size() > 2 * kCutEnd ? sample.size() - kCutEnd : sample.size());
  const std::size_t at = result.find(key);
  if (at == std::string::npos) return plain;
  // Markers are 0x1A (26), so the blanking of bytes below 15 has not touched them and the count is
  // right. Three markers before the sample mean its first one takes `aside[3]`.
  std::size_t next = static_cast<std::size_t>(std::count(result.begin(), result.begin() + static_cast<long>(at),
                                                         static_cast<char>(kAsideByte)));
  std::string out;
  // Goes over the full sample, including the end left out of the search key.
  for (unsigned char b : sample) {
    if (b == kAsideByte && next < aside.size()) AppendUtf8(out, aside[next++]);
    else AppendUtf8(out, CharOfByte(CodePage::Win1251, b));
  }
  return out;
}

WholeText RecodeTextThroughLine(const TextWays& text, const std::string& line, int wAsVe, int noSj) {
  return RecodeTextThrough(text, WayOfLine(line, true), VariantOfListedLine(line), wAsVe, noSj);
}

const char* VerdictText(RunVerdict verdict) {
  switch (verdict) {
    case RunVerdict::Repaired: return "Repaired";
    case RunVerdict::CorrectAsItStands: return "The text is correct as it stands";
    case RunVerdict::NothingToRepair: return "Nothing to repair: the text has no Cyrillic to recode";
    case RunVerdict::Hopeless: return "The text looks damaged, but no repair was found";
  }
  // Reached only by a value outside the enumeration.
  return "";
}
