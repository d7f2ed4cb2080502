// The run of the accurate detection: every candidate scored by the letter-pair model, the best few
// dozen re-scored on their words, listed best first.
#include "engine/accurate/accurate_detection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/faithful/listed_samples.h"
#include "engine/recode/lost_bytes.h"
#include "engine/recode/misread_text.h"
#include "engine/accurate/misread_judge.h"
#include "engine/pages/other_pages.h"
#include "engine/faithful/scoring.h"
#include "engine/accurate/rank.h"
#include "engine/accurate/sample.h"
#include "engine/accurate/exact.h"
#include "engine/accurate/language.h"
#include "engine/accurate/ngram.h"
#include "engine/accurate/word_forms.h"
#include "engine/accurate/word_frequency.h"
#include "engine/accurate/text_evidence.h"
#include "engine/threads/thread_pool.h"
#include "engine/recode/ways_in.h"
#include "engine/prepared_source.h"
#include "engine/run_state.h"

namespace {

// "Precision" 0..9 as the least share of known letters; 7, the default, still lets through the
// repair of a short text of slang, names and foreign words, and keeps out most readings of gibberish.
constexpr double kMinKnownShare[10] = {0.0, 0.05, 0.1, 0.15, 0.2, 0.22, 0.25, 0.3, 0.5, 0.7};

// The stored schemes the run tries, as candidates of the search.
std::vector<AccurateCandidate> StoredSchemes(SchemeSource* schemes, const RunState& run) {
  std::vector<AccurateCandidate> out;
  for (StoredChain& stored : CollectStoredSchemes(schemes, run)) {
    AccurateCandidate c;
    std::copy(std::begin(stored.chain), std::end(stored.chain), c.slots);
    c.count = stored.count;
    c.variant = std::move(stored.variant);
    out.push_back(std::move(c));
  }
  return out;
}

// Readings of the source that the chains are tried on: the prepared bytes, the text through its other
// ways in, and each of these with "uw" (UTF-8 read as Windows-1251) once or twice in front, or behind
// one byte table, where the bytes then hold UTF-8.
struct Reading {
  WayIn way;
  std::string prefix;  // the filters before the chain, as a variant string ("uw ", "kw uw ")
  int prefixCount = 0;
  AccurateSample sample;
  // The 500 bytes the lines are made of, after the prefix; the probe sample itself for the first reading.
  std::vector<unsigned char> lineSource;
  bool base = false;
  // "uw" left lead bytes without their second byte (a reader lost 0x98 of "И", or showed it as "?"):
  // they stand as "Р", "С" in the text, and no chain may turn them into other letters.
  bool strayLeads = false;
  // "uw" read bytes that are UTF-8 throughout (every byte above ASCII in a well-formed sequence, and
  // several sequences) and gave Russian letters: no text of any language gives that by chance, so the
  // text as it stands is UTF-8 read through a page, however its letters look (Mac Cyrillic shows "Т"
  // as "–Ґ"), and the reading "uw" alone stands for itself, known words or not ("Автообновление").
  bool wholeUtf8 = false;
  // A text source's characters that the way's page lacks, kept aside: no text shown through that
  // page holds them, so it is no page that showed the text.
  bool keptAside = false;
};

// Some character of the text is one the way's page lacks and another way's holds (what no page holds,
// an emoji, every way keeps aside).
bool KeepsAside(const TextWays& ways, CodePage page) {
  for (size_t i = 0; i < ways.ways.size(); ++i) {
    if (ways.ways[i] != page) continue;
    return std::any_of(ways.aside[i].begin(), ways.aside[i].end(), [&](char32_t c) {
      return std::any_of(ways.ways.begin(), ways.ways.end(), [&](CodePage p) { return ByteOfChar(p, c) >= 0; });
    });
  }
  return true;
}

bool HoldsStrayLeads(const std::vector<unsigned char>& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != 0xD0 && text[i] != 0xD1) continue;
    if (i + 1 >= text.size() || text[i + 1] < 0x80 || text[i + 1] > 0xBF) return true;
  }
  return false;
}

// The chain keeps the bytes of "Р" and "С".
bool KeepsLeads(const AccurateCandidate& c) {
  unsigned char table[128];
  ComposeHigh(table, c.slots, c.count);
  return table[0xD0 - 0x80] == 0xD0 && table[0xD1 - 0x80] == 0xD1;
}

// "uw" is worth trying where most bytes above ASCII stand in UTF-8 sequences of Windows-1251 characters.
constexpr double kUtf8ShareForUw = 0.6;
// A way or "uw" in front adds no filters past the chain slots.
constexpr int kMaxFilters = kChainSlots;

// Across readings, candidates compare on the share of known letters and the letter model per pair.
constexpr double kCrossPairWeight = 0.3;
// A repair reads better than the text as it stands, and either makes more of its letters known words
// (a broken capital mended) or reads clearly better by the letter model too; where the text reads as
// another Cyrillic language (whose words the Russian dictionary does not know) it must do much more.
constexpr double kMoreKnown = 0.002;
constexpr double kUndamagedGain = 0.1;
constexpr double kSmallLoss = 0.02;
constexpr double kLettersLost = 2.0;
constexpr double kClearMargin = 0.1;
constexpr double kOtherLanguageMargin = 0.3;
constexpr double kOtherLanguageMinKnown = 0.75;
// The text as it stands looks right (so no repair is "hopeless"): this share of known letters, or
// words of clean Russian letters only (names, rare words).
constexpr double kPlausibleKnown = 0.5;
constexpr double kNoReading = -1e9;

// How far a reading of UTF-8 throughout leads the others, in cross units: more than any path's
// prior or reading differs.
constexpr double kWholeUtf8Lead = 10.0;
// Every byte above ASCII in a well-formed sequence, at least this many sequences, and of the
// characters they make, Russian letters at least half.
constexpr size_t kWholeUtf8Sequences = 3;
bool WholeUtf8(const std::vector<unsigned char>& text, bool russianLetters = true) {
  size_t sequences = 0, letters = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] < 0x80) { ++i; continue; }
    char32_t c = 0;
    const int len = DecodeUtf8(text.data() + i, text.size() - i, c);
    if (len < 2) return false;
    ++sequences;
    letters += (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451;
    i += static_cast<size_t>(len);
  }
  return sequences >= kWholeUtf8Sequences && (!russianLetters || 2 * letters >= sequences);
}

// Some way in of a text source holds UTF-8 throughout: its "uw" is to be weighed however
// well the text reads as it stands ("п╪п╬я┘" shows "п" and "я" as words).
bool SomeWayHoldsWholeUtf8(const PreparedSource& source) {
  if (!source.text) return false;
  if (WholeUtf8(source.accurate.text)) return true;
  return std::any_of(source.others.begin(), source.others.end(),
                     [](const WayReading& w) { return WholeUtf8(w.sample.text); });
}

// In a text source, a sequence of a character Windows-1251 lacks counts too, where the sequences of
// its characters are at least as many bytes: "uw" keeps it aside as the sign it is ("£", "√", "😀")
// among Russian letters, where in bytes it would stay as the letters its bytes make. (A text of
// another script misread is for the misreadings undone by characters.)
bool HoldsUtf8(const unsigned char* text, size_t n, bool anyCharacter) {
  size_t high = 0, inSequences = 0, others = 0;
  for (size_t i = 0; i < n;) {
    if (text[i] < 0x80) { ++i; continue; }
    char32_t c = 0;
    const int len = DecodeUtf8(text + i, n - i, c);
    if (len > 1 && ByteOfChar(CodePage::Win1251, c) >= 0) {
      high += len, inSequences += len, i += len;
    } else if (len > 1 && anyCharacter) {
      high += len, others += len, i += len;
    } else {
      ++high, ++i;
    }
  }
  if (others > inSequences) others = 0;
  return inSequences > 0 && inSequences + others >= kUtf8ShareForUw * high;
}

// Whether a text whose high bytes occur `count` times each could pass HoldsUtf8 after `table`: a
// sequence of n bytes has one lead byte and n - 1 continuation bytes, so the bytes in sequences are at
// most twice the continuation bytes, four times the lead bytes, and both together. Most tables fail
// this at once, without being applied and decoded.
bool MayHoldUtf8(const int count[128], const unsigned char table[128]) {
  long high = 0, leads = 0, continuations = 0;
  for (int i = 0; i < 128; ++i) {
    const unsigned char b = table[i];
    if (!count[i] || b < 0x80) continue;
    high += count[i];
    if (b <= 0xBF) continuations += count[i];
    else if (b >= 0xC2 && b <= 0xF4) leads += count[i];
  }
  const long most = std::min({2 * continuations, 4 * leads, leads + continuations});
  return most > 0 && most >= kUtf8ShareForUw * high;
}

std::vector<unsigned char> ThroughTable(const std::vector<unsigned char>& bytes, int table) {
  std::vector<unsigned char> out(bytes);
  for (unsigned char& b : out)
    if (b >= 0x80) b = g_codePageTables[table][b - 0x80];
  return out;
}

// A text source's "uw" keeps aside the characters Windows-1251 lacks, as its recoding does (they read
// as the signs they are, not as the letters their bytes make); a byte source's keeps their bytes.
std::vector<unsigned char> ThroughUw(const std::vector<unsigned char>& bytes, bool text) {
  const std::string_view in(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string out = text ? Utf8SequencesToWin1251Aside(in, nullptr) : Utf8SequencesToWin1251(in);
  return std::vector<unsigned char>(out.begin(), out.end());
}

// The line source after "uw": shorter, filled up with blanks, ending in a zero as the probe sample does.
std::vector<unsigned char> LineSourceOf(std::vector<unsigned char> bytes) {
  const auto nul = std::find(bytes.begin(), bytes.end(), 0);
  bytes.erase(nul, bytes.end());
  bytes.resize(kSampleSize - 1, ' ');
  bytes.push_back(0);
  return bytes;
}

Reading Derived(const Reading& from, const std::string& prefix, int filters, const std::vector<unsigned char>& stretch,
                std::vector<unsigned char> lineSource) {
  Reading r;
  r.way = from.way;
  r.prefix = from.prefix + prefix;
  r.prefixCount = from.prefixCount + filters;
  BuildAccurateSample(stretch.data(), static_cast<int>(stretch.size()), r.sample);
  r.lineSource = LineSourceOf(std::move(lineSource));
  return r;
}

// "uw" straight after the way in, where the way's page lost bytes of the UTF-8: the letters given back.
std::vector<unsigned char> ThroughUwRestoring(const std::vector<unsigned char>& bytes, CodePage page, bool text) {
  const std::string out = Utf8SequencesToWin1251Restoring(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), page, kAsideByte, nullptr, nullptr,
      text);
  return std::vector<unsigned char>(out.begin(), out.end());
}

// Bytes that UTF-8 never holds (C0, C1, F5..FF) stand for no letter of a UTF-8 text that has some
// strewn in it: in the stretch "uw" is scored on they are blanks, so that a word one is glued to is
// still that word ("Сводка" and 0xFE, which Windows-1251 would show as "Сводкаю"). The lines and the
// recoding keep them as they are.
std::vector<unsigned char> WithoutImpossibleBytes(std::vector<unsigned char> bytes) {
  for (unsigned char& b : bytes)
    if (b == 0xC0 || b == 0xC1 || b >= 0xF5) b = ' ';
  return bytes;
}

void AddUtf8Readings(const Reading& from, std::vector<Reading>& out) {
  const std::vector<unsigned char>& text = from.sample.text;
  if (text.empty()) return;
  const bool isText = from.way.throughPage;
  if (HoldsUtf8(text.data(), text.size(), isText)) {
    const CodePage page = from.way.throughPage ? from.way.page : CodePage::Win1251;
    const bool restore = from.prefixCount == 0 && PageLosesBytes(page);
    const std::vector<unsigned char> scored = WithoutImpossibleBytes(text);
    Reading once = restore ? Derived(from, "uw ", 1, ThroughUwRestoring(scored, page, isText),
                                     ThroughUwRestoring(from.lineSource, page, isText))
                           : Derived(from, "uw ", 1, ThroughUw(scored, isText), ThroughUw(from.lineSource, isText));
    once.strayLeads = HoldsStrayLeads(text);
    // (Read back, UTF-8 throughout once more: UTF-8 read wrongly twice, whose second "uw" leads.)
    const bool againUtf8 = WholeUtf8(once.sample.text, false);
    // (Only in a text source: bytes that are UTF-8 throughout are a correct UTF-8 file.)
    once.wholeUtf8 = isText && WholeUtf8(text) && !againUtf8;
    if (HoldsUtf8(once.sample.text.data(), once.sample.text.size(), isText)) {
      Reading twice = Derived(once, "uw ", 1, ThroughUw(once.sample.text, isText), ThroughUw(once.lineSource, isText));
      twice.strayLeads = once.strayLeads || HoldsStrayLeads(once.sample.text);
      twice.wholeUtf8 = isText && WholeUtf8(text) && againUtf8;
      out.push_back(std::move(twice));
    }
    out.push_back(std::move(once));
    return;
  }
  // A UTF-8 text read through a wrong page before it was saved: one byte table gives the UTF-8 back.
  int count[128] = {};
  for (unsigned char b : text)
    if (b >= 0x80) ++count[b - 0x80];
  for (int f = 0; f < kTableCount; ++f) {
    if (!MayHoldUtf8(count, g_codePageTables[f])) continue;
    const std::vector<unsigned char> mapped = ThroughTable(text, f);
    // (Here only sequences of Windows-1251's characters count: a table that maps bytes onto the
    // sequences of any character would pass on many texts.)
    if (!HoldsUtf8(mapped.data(), mapped.size(), false)) continue;
    out.push_back(Derived(from, std::string(FilterCode(f)) + " uw ", 2, ThroughUw(mapped, isText),
                          ThroughUw(ThroughTable(from.lineSource, f), isText)));
  }
}

// Two samples the search cannot tell apart: every field it reads is the same. Two ways in whose
// pages agree on the sample's letters give such samples, and one search serves both.
bool SameForSearch(const AccurateSample& a, const AccurateSample& b) {
  const auto samePairs = [](const UnitPair& x, const UnitPair& y) {
    return x.first == y.first && x.second == y.second && x.count == y.count;
  };
  const auto sameWords = [](const SourceWord& x, const SourceWord& y) {
    return x.begin == y.begin && x.length == y.length && x.sentenceStart == y.sentenceStart &&
           x.midSentence == y.midSentence;
  };
  return a.hasHighBytes == b.hasHighBytes && a.pairCount == b.pairCount && a.wordBytes == b.wordBytes &&
         a.text == b.text && a.highBytes == b.highBytes && a.otherHighBytes == b.otherHighBytes &&
         std::equal(a.pairs.begin(), a.pairs.end(), b.pairs.begin(), b.pairs.end(), samePairs) &&
         std::equal(a.words.begin(), a.words.end(), b.words.begin(), b.words.end(), sameWords) &&
         std::equal(std::begin(a.wordByteCounts), std::end(a.wordByteCounts), std::begin(b.wordByteCounts));
}

std::vector<Reading> Readings(const PreparedSource& source) {
  std::vector<Reading> pages;
  Reading base;
  base.way = {source.text, CodePage::Win1251};
  base.sample = source.accurate;
  base.lineSource.assign(source.probe.sample, source.probe.sample + kSampleSize);
  base.base = true;
  base.keptAside = source.text && KeepsAside(source.ways, CodePage::Win1251);
  pages.push_back(std::move(base));
  for (const WayReading& w : source.others) {
    Reading r;
    r.way = {true, w.page};
    r.keptAside = KeepsAside(source.ways, w.page);
    r.sample = w.sample;
    r.lineSource.assign(w.lineSample, w.lineSample + kSampleSize);
    pages.push_back(std::move(r));
  }
  std::vector<Reading> all;
  for (Reading& r : pages) {
    std::vector<Reading> derived;
    AddUtf8Readings(r, derived);
    all.push_back(std::move(r));
    for (Reading& d : derived) all.push_back(std::move(d));
  }
  return all;
}

struct Entry {
  AccurateCandidate c;
  int reading = 0;
  double cross = 0;
  bool vouched = false;  // the letter model alone vouches for it (ClearBestByLetters)
  double prior = 0;      // the whole path's prior, in cross units (PathPrior)
  double merged = 0;     // cross with the path's prior: what orders the readings' lists into one
};

double CrossScore(const AccurateCandidate& c, const AccurateSample& sample) {
  return c.known + kCrossPairWeight * c.letterPairs / SamplePairCount(sample);
}

// The prior of a whole path, the filters in front of the chain (a way in's "uw", a table before it)
// counted as steps of it: every number of steps equally likely, the paths of one length alike, so a
// text read wrongly once is far likelier than one read wrongly three times. It weighs in the letter
// model's units, as within one reading's ranking: at its full weight where the dictionary knows few of
// the words, at half where it knows them all; per pair, so it tells only where the text is short
// ("Ок" in KOI8-R is "kw", not "mk uw ak" for "В").
constexpr double kPathsOfSteps[5] = {1, 42, 462 + 320, 9642 + 5120, 201282};
constexpr double kPathPriorWeight = 4.0;
// A file of bytes wrong once is nearly always a file in another page than Windows-1251 (KOI8, DOS 866,
// ISO, Mac): the eight tables that read bytes as such a page take this share of the paths of one step,
// the tables that undo a wrong conversion of Windows-1251 text the rest.
constexpr double kPageOfBytesShare = 0.9;
constexpr double kPageOfBytesTables = 8;
// A single table that reads the bytes as another page than Windows-1251 ("kw", "dc").
bool ReadsBytesAsPage(const AccurateCandidate& c) {
  if (c.count != 1) return false;
  const char* code = FilterCode(c.slots[0]);
  const auto win = [](char x) { return x == 'w' || x == 'c'; };
  return code && win(code[1]) && !win(code[0]);
}
// Two tables that read bytes as the same page: the system's own and the published one.
bool SamePageOfBytes(int a, int b) {
  const auto page = [](int id) {
    switch (FilterCode(id)[0]) {
      case 'k': case 'r': return 'k';
      case 'i': case 's': return 'i';
      case 'a': case 'd': return 'a';
      case 'm': case 'x': return 'm';
      default: return '?';
    }
  };
  return page(a) == page(b);
}
enum class PathKind { Other, PageOfBytes, OtherOfBytes };

// A table that reads bytes as a page other than Windows-1251 ("kw", "dc").
bool ReadsAsPage(int id) {
  AccurateCandidate one;
  one.slots[0] = id;
  one.count = 1;
  return ReadsBytesAsPage(one);
}
// The steps of a path: a text's characters written in another page than Windows-1251 (a way in) and
// read as Windows-1251 are a misreading of their own, one step; one with the bytes of a third page
// shown through the way's page, undone by the table that reads that page first ("aw" after the way
// through Windows-1252: DOS 866 shown as Windows-1252), is still one. "uw" in front is that step.
// `steps`: the chain's own (a stored scheme counts as one).
int WholePathSteps(const Reading& r, const AccurateCandidate& c, int steps) {
  const bool wayStep = !r.base && r.prefixCount == 0 && !(c.count >= 1 && ReadsAsPage(c.slots[0]));
  return r.prefixCount + steps + (wayStep ? 1 : 0);
}
// What kind of path of one step it is.
PathKind KindOfPath(const Reading& r, const AccurateCandidate& c, int steps) {
  if (WholePathSteps(r, c, steps) != 1 || r.keptAside) return PathKind::Other;
  if (!r.base) return r.prefixCount == 0 ? PathKind::PageOfBytes : PathKind::Other;
  return steps == 1 && ReadsBytesAsPage(c) ? PathKind::PageOfBytes : PathKind::OtherOfBytes;
}
double PathPrior(int steps, PathKind kind, double known, const AccurateSample& sample) {
  double logPrior = -std::log(kPathsOfSteps[std::clamp(steps, 0, 4)]);
  if (steps == 1 && kind == PathKind::PageOfBytes) logPrior = std::log(kPageOfBytesShare / kPageOfBytesTables);
  if (steps == 1 && kind == PathKind::OtherOfBytes)
    logPrior = std::log((1.0 - kPageOfBytesShare) / (kPathsOfSteps[1] - kPageOfBytesTables));
  return kCrossPairWeight * kPathPriorWeight * (1.0 - 0.5 * known) * logPrior / SamplePairCount(sample);
}

// One byte table as a candidate, scored as the search's exact stage scores its candidates.
AccurateCandidate SingleTableCandidate(const AccurateSample& sample, int id) {
  AccurateCandidate c;
  c.slots[0] = id;
  c.count = 1;
  c.order = kSearchChainCount + id;  // after every chain of the search
  const unsigned char* table = HighTableOf(id);
  const WordScores words = ScoreWords(sample, table);
  c.known = words.known;
  c.frequency = words.frequency;
  c.letterPairs = PairScore(sample.pairs, table, g_letterPairLogP);
  c.pairScore = PairScore(sample.pairs, table);
  return c;
}

AccurateCandidate IdentityCandidate(const AccurateSample& sample) {
  AccurateCandidate c;
  const WordScores words = ScoreWords(sample, IdentityTable());
  c.known = words.known;
  c.frequency = words.frequency;
  c.letterPairs = PairScore(sample.pairs, IdentityTable(), g_letterPairLogP);
  c.pairScore = PairScore(sample.pairs, IdentityTable());
  return c;
}


// Bytes as the characters they stand for: UTF-8 where they are UTF-8 with a character above ASCII
// (a sequence cut at the stretch's end aside), else Windows-1251. A correct UTF-8 file taken as bytes
// is the text it encodes, not what Windows-1251 shows of it.
bool IsUtf8Stretch(std::string_view bytes) {
  size_t end = bytes.size();
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size() - back;
    if (*p >= 0xC0) {
      if (IsUtf8Prefix(p, back)) end = bytes.size() - back;
      break;
    }
    if (*p < 0x80) break;
  }
  const std::string_view whole = bytes.substr(0, end);
  if (!HasNonAscii(whole) || !IsValidUtf8(whole)) return false;
  // Bytes of a Cyrillic page are UTF-8 by chance now and then ("Ёжик" in DOS 866 is one rare
  // ideograph of the supplementary planes); a text is seldom made of such characters.
  int high = 0, rare = 0;
  for (char32_t c : Utf8Characters(whole)) high += c >= 0x80, rare += c >= 0x20000;
  return 2 * rare < high;
}

std::u32string Win1251Characters(std::string_view bytes);

std::u32string ByteCharacters(std::string_view bytes) {
  return IsUtf8Stretch(bytes) ? Utf8Characters(bytes) : Win1251Characters(bytes);
}

// A byte source as it stands: its UTF-8 characters where it is UTF-8; else, where Windows-1251 shows
// damaged words, a page that shows a clean text of its own language instead (a Latin text in
// Windows-1252 or another Latin page is its Latin letters, not what Windows-1251 shows of them; Greek or
// Thai in their pages are their letters, unless the bytes are Russian in a page of its own); else
// Windows-1251.
bool ReadsAsRussianInOwnPage(std::string_view bytes);
std::u32string StandingCharacters(std::string_view bytes) {
  if (IsUtf8Stretch(bytes)) return Utf8Characters(bytes);
  std::u32string cyrillic = Win1251Characters(bytes);
  if (DamagedTokens(cyrillic) == 0) return cyrillic;
  std::u32string chars;
  for (unsigned char b : bytes) chars.push_back(CharOfByte(CodePage::Win1252, b));
  bool isLatin = ReadsAsLatinText(chars);
  for (size_t i = 0; !isLatin && i < LatinPages().size(); ++i) {
    chars = ReadThroughPage(LatinPages()[i], bytes);
    isLatin = ReadsAsLatinText(chars);
  }
  if (isLatin) return chars;
  if (ReadsAsRussianInOwnPage(bytes)) return cyrillic;
  for (const OtherPage& page : OtherScriptPages()) {
    chars = ReadThroughPage(page, bytes);
    if (ReadsAsOwnScriptText(chars)) return chars;
  }
  return cyrillic;
}

// The letter model's score per pair that Russian text reaches and random bytes do not (as the
// ranking's own bound for readings the dictionary barely knows): names and rare words ("Манихейский")
// pass it.
constexpr double kRussianLettersPerPair = -4.3;
constexpr int kRussianInPageLetters = 3;

// Bytes that read as clean Russian words through one of the repair's own Cyrillic pages are Russian
// saved in that page, whatever another page makes of them ("привет" in KOI8-R is also three common
// ideographs of GBK).
bool ReadsAsRussianInOwnPage(std::string_view bytes) {
  for (CodePage page : {CodePage::Win1251, CodePage::Koi8r, CodePage::Ibm866, CodePage::Iso88595, CodePage::MacCyrillic}) {
    std::string win;
    win.reserve(bytes.size());
    bool russian = true;
    int letters = 0;
    for (unsigned char b : bytes) {
      const char32_t c = CharOfByte(page, b);
      const int w = ByteOfChar(CodePage::Win1251, c);
      if (ScriptOf(c) == Script::Cyrillic) {
        ++letters;
        russian = russian && (w >= 0xC0 || w == 0xA8 || w == 0xB8);
      }
      win.push_back(w >= 0 ? static_cast<char>(w) : '?');
    }
    if (!russian || letters < kRussianInPageLetters) continue;
    std::u32string chars;
    for (unsigned char b : bytes) chars.push_back(CharOfByte(page, b));
    if (DamagedTokens(chars) != 0 || RareSignBesideLetter(chars)) continue;
    if (KnownLetters(chars) * 2 >= static_cast<size_t>(letters)) return true;
    AccurateSample sample;
    BuildAccurateSample(reinterpret_cast<const unsigned char*>(win.data()), static_cast<int>(win.size()), sample);
    if (PairScore(sample.pairs, IdentityTable()) / SamplePairCount(sample) >= kRussianLettersPerPair) return true;
  }
  return false;
}

// Bytes that are UTF-8 of two characters above ASCII or more: bytes of an 8-bit page seldom are.
constexpr int kUtf8CharactersToTell = 2;
bool IsUtf8OfSeveralCharacters(std::string_view bytes) {
  if (!IsUtf8Stretch(bytes)) return false;
  int sequences = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    const int len = p[i] < 0x80 ? 1 : DecodeUtf8(p + i, bytes.size() - i, c);
    sequences += len > 1;
    i += len > 0 ? static_cast<size_t>(len) : 1;
  }
  return sequences >= kUtf8CharactersToTell;
}

// A byte source that reads as a clean text of its own language through a page the repair does not read
// from: a page of another script, of another Cyrillic language, or of East Asia; or that is UTF-8 of
// another Cyrillic language. `chars`: its characters there, for another Cyrillic language (a repair
// may recode them to Windows-1251 as they are).
bool ReadsAsOtherPage(std::string_view bytes, std::u32string& chars) {
  chars.clear();
  // UTF-8 of another Cyrillic language is that language, as its characters would be.
  if (IsUtf8Stretch(bytes)) {
    chars = Utf8Characters(bytes);
    if (ReadsAsOtherCyrillicText(chars)) return true;
    chars.clear();
    // Two characters of UTF-8 or more are seldom made by bytes of an 8-bit page: no other page reads
    // such bytes (one alone may be three bytes of Armenian).
    if (IsUtf8OfSeveralCharacters(bytes)) return false;
  }
  if (ReadsAsRussianInOwnPage(bytes)) return false;
  bool other = false;
  for (const OtherPage& page : OtherScriptPages()) other = other || ReadsAsOwnScriptText(ReadThroughPage(page, bytes));
  for (size_t i = 0; !other && i < OtherCyrillicPages().size(); ++i) {
    std::u32string read = ReadThroughPage(OtherCyrillicPages()[i], bytes);
    if (ReadsAsOtherCyrillicText(read)) other = true, chars = std::move(read);
  }
  return other || ReadsAsMultibyteText(bytes);
}

std::u32string Win1251Characters(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) out.push_back(CharOfByte(CodePage::Win1251, b));
  return out;
}

// A text source's first characters, about as many bytes as the scored stretch, cut at a character.
std::string_view TextStretch(std::string_view utf8) {
  size_t end = std::min(utf8.size(), static_cast<size_t>(kAccurateTextBytes));
  while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return utf8.substr(0, end);
}

// The text as it stands, as the first reading shows it.
struct AsItStands {
  double known = 0;
  double cross = kNoReading;
  double perPair = kNoReading;
  StandingWords standing;
  bool latin = false, otherCyrillic = false;
  bool hasHighBytes = false;
  bool empty = true;  // the first reading shows nothing of the text (Windows-1251 holds none of it)
  double foldedKnown = 0;  // the share of known letters with the case of every letter set aside
  double foldedLetters = 0;  // and their number
  int damage = 0;            // damage the scored stretch shows (StandingWords::damagedWords)
  double foldedCross = kNoReading;
  bool otherScript = false;  // most letters are of a script no Cyrillic misreading shows
  bool characters = false;   // the stretch was read as characters: the two below count
  int brokenWords = 0;       // words that show a misreading's marks (DamagedTokens)
  bool fewBroken = false;    // but few among many clean ones (FewWordsDamaged)
  bool ownCapitalsOnly = false;  // a text source whose damaged words are names a Serbian capital begins
  bool cyrillicLetters = false;
  bool otherPage = false;    // a byte source that reads as a clean text in a page of its language (ReadsAsOtherPage)
  std::u32string otherPageChars;  // its characters there, for another Cyrillic language's 8-bit page
  std::u32string standingChars;   // the scored stretch's characters as it stands (StandingCharacters)
};

// A stretch of text after a byte table, Windows-1251 capitals made small.
std::vector<unsigned char> FoldedText(const std::vector<unsigned char>& text, const unsigned char table[128]) {
  std::vector<unsigned char> out(text);
  for (unsigned char& b : out) {
    if (b < 0x80) continue;
    b = table[b - 0x80];
    if (b >= 0xC0 && b <= 0xDF) b += 0x20;
    if (b == 0xA8) b = 0xB8;
  }
  return out;
}

// The share of known letters of a reading's text after `table`, every letter made small: the case of
// letters is not what tells a repair from the text as it stands (people write a sentence in small
// letters, and a reading that only raises a capital is no repair).
struct FoldedWords {
  double share = 0;    // of the word bytes, known letters
  double letters = 0;  // known letters
};
FoldedWords FoldedKnown(const AccurateSample& sample, const unsigned char table[128]) {
  const std::vector<unsigned char> text = FoldedText(sample.text, table);
  AccurateSample folded;
  BuildAccurateSample(text.data(), static_cast<int>(text.size()), folded);
  const double share = KnownShare(folded, IdentityTable());
  return {share, share * folded.wordBytes};
}

// Damage shown by a reading's stretch after `table`, as Windows-1251 shows it.
int DamageAfter(const AccurateSample& sample, const unsigned char table[128]) {
  std::vector<unsigned char> text(sample.text);
  for (unsigned char& b : text)
    if (b >= 0x80) b = table[b - 0x80];
  return ReadStandingWin1251(text.data(), text.size()).damagedWords;
}

// Bytes that KOI8 shows as clean Cyrillic words ("Встановити випереджальне читання") which are not
// Russian ones (few known words): Ukrainian or another language saved in KOI8-U, correct as it stands.
// Russian saved in KOI8 reads as known words and writes ы or э; a few names are no sentence of
// another language; nor is a text whose Windows-1251 reading is the better Russian.
constexpr double kKoi8RussianKnown = 0.5;
constexpr int kKoi8MinWords = 4;
bool CleanKoi8ButNotRussian(const std::vector<unsigned char>& text, const StandingWords& koi, double asItStands) {
  const int ownWords = koi.highWords - koi.mixedWords;
  if (koi.damagedWords > 0 || koi.cyrillicWords < kKoi8MinWords || koi.russianOnly > 0 ||
      2 * koi.capitalizedWords >= koi.cyrillicWords ||
      koi.cyrillicWords * 10 < ownWords * 9)
    return false;
  std::vector<unsigned char> win(text);
  for (unsigned char& b : win) {
    if (b < 0x80) continue;
    const int w = ByteOfChar(CodePage::Win1251, CharOfByte(CodePage::Koi8r, b));
    if (w >= 0) b = static_cast<unsigned char>(w);
  }
  AccurateSample sample;
  BuildAccurateSample(win.data(), static_cast<int>(win.size()), sample);
  const double known = KnownShare(sample, IdentityTable());
  return known < kKoi8RussianKnown && known >= asItStands;
}

// The judging of the text as it stands, in parts that need nothing of each other: the run makes
// them beside each other and beside its readings, and JudgeAsItStands one after another.
enum JudgePart { kJudgeStanding, kJudgeWin1252, kJudgeIdentity, kJudgeFolded, kJudgeDamage, kJudgeKoi8u, kJudgeParts };

struct JudgeParts {
  AsItStands a;              // standing, latin, otherCyrillic as the text shows, hasHighBytes
  bool scored = false;       // the stretch is scored (not empty, not projected)
  AccurateCandidate identity;
  FoldedWords folded;
  int damage = 0;
  bool koi8uRead = false;    // a byte source: its KOI8-U reading
  StandingWords koi8u;
  bool win1252Signs = false;  // a byte source whose Windows-1252 reading is typographic signs only
};

bool ScoresStretch(const PreparedSource& source) {
  // A text that Windows-1251 cannot hold has no Russian reading as it stands; its Windows-1251
  // projection keeps only the few signs it shares with the page it was read through.
  const TextWays* ways = TextWaysOf(source);
  const bool projected =
      ways && std::find(ways->ways.begin(), ways->ways.end(), CodePage::Win1251) == ways->ways.end();
  return !source.accurate.text.empty() && !projected;
}

void MakeJudgePart(const PreparedSource& source, int part, JudgeParts& j) {
  const AccurateSample& s = source.accurate;
  switch (part) {
    case kJudgeStanding:
      j.a.standing = StandingOf(source);
      j.a.latin = LooksLatinScript(j.a.standing) || OnlyTypographicSigns(j.a.standing);
      j.a.otherCyrillic = LooksOtherCyrillic(j.a.standing);
      j.a.hasHighBytes = s.hasHighBytes;
      {
        const TextWays* ways = TextWaysOf(source);
        j.a.standingChars =
            ways ? Utf8Characters(TextStretch(ways->utf8))
                 : StandingCharacters(std::string_view(reinterpret_cast<const char*>(s.text.data()), s.text.size()));
        const std::u32string& chars = j.a.standingChars;
        const ScriptCounts scripts = CountScripts(chars);
        j.a.otherScript = LooksOtherScript(scripts);
        j.a.characters = true;
        j.a.brokenWords = DamagedTokens(chars);
        j.a.fewBroken = j.a.brokenWords > 0 && FewWordsDamaged(chars);
        j.a.ownCapitalsOnly = ways && j.a.brokenWords > 0 && DamagedOnlyByOwnCapitals(chars);
        j.a.cyrillicLetters = scripts.cyrillic > 0;
        const std::string_view bytes(reinterpret_cast<const char*>(s.text.data()), s.text.size());
        if (!ways) j.a.otherPage = ReadsAsOtherPage(bytes, j.a.otherPageChars);
      }
      break;
    case kJudgeWin1252:
      // Bytes of Windows-1252 punctuation ("50 €" shows "Ђ" in Windows-1251).
      if (!source.text) {
        std::vector<char32_t> chars(s.text.size());
        for (size_t i = 0; i < chars.size(); ++i) chars[i] = CharOfByte(CodePage::Win1252, s.text[i]);
        j.win1252Signs = OnlyTypographicSigns(ReadStanding(chars));
      }
      break;
    case kJudgeIdentity:
      j.scored = ScoresStretch(source);
      if (j.scored) j.identity = IdentityCandidate(s);
      break;
    case kJudgeFolded:
      if (ScoresStretch(source)) j.folded = FoldedKnown(s, IdentityTable());
      break;
    case kJudgeDamage:
      if (ScoresStretch(source)) j.damage = DamageAfter(s, IdentityTable());
      break;
    case kJudgeKoi8u:
      j.koi8uRead = !source.text;
      if (j.koi8uRead) j.koi8u = ReadStandingKoi8u(s.text.data(), s.text.size());
      break;
  }
}

// Words of their own, read as Windows-1251 (`win`) and as KOI8 (`koi`): at least a few, most of them
// damaged in Windows-1251 and few in KOI8 (a sign glued to a letter, "м²", shows as damage there).
bool Koi8CleanWhereWin1251Damaged(const StandingWords& win, const StandingWords& koi) {
  constexpr int kWordsJudged = 4;
  const int own = win.highWords - win.mixedWords;
  return own >= kWordsJudged && win.damagedWords * 2 > own && koi.damagedWords * 2 < win.damagedWords &&
         koi.impossibleWords == 0 && koi.highWords >= 2 && koi.cyrillicWords * 2 >= koi.highWords;
}

AsItStands CombineJudgeParts(const PreparedSource& source, const JudgeParts& j) {
  AsItStands a = j.a;
  a.latin = a.latin || j.win1252Signs;
  const AccurateSample& s = source.accurate;
  if (j.scored) {
    a.empty = false;
    const AccurateCandidate& c = j.identity;
    a.known = c.known;
    a.perPair = c.letterPairs / SamplePairCount(s);
    a.cross = CrossScore(c, s);
    a.foldedKnown = j.folded.share;
    a.foldedLetters = j.folded.letters;
    a.damage = j.damage;
    a.foldedCross = a.foldedKnown + kCrossPairWeight * a.perPair;
  }
  // Bytes may be another Cyrillic language in KOI8 as they stand, unless Windows-1251 reads them as
  // Russian words: there small Russian letters read as KOI8 capitals, and "я" as a Bulgarian "Ъ"
  // before a consonant ("ЪБКЪЕРЯЪ" for "является").
  // The other way round: KOI8's signs read as Windows-1251 are Serbian and Macedonian letters ("90њ",
  // "10 џ 2", "45 Нќ") in words that mostly show damage ("лПТЕОШ"), where KOI8 reads every word clean.
  if (j.koi8uRead && a.otherCyrillic && Koi8CleanWhereWin1251Damaged(a.standing, j.koi8u)) a.otherCyrillic = false;
  if (j.koi8uRead && !a.otherCyrillic) {
    if (a.known < kKoi8RussianKnown) a.otherCyrillic = LooksOtherCyrillic(j.koi8u);
    if (!a.otherCyrillic && !a.latin) a.otherCyrillic = CleanKoi8ButNotRussian(s.text, j.koi8u, a.known);
  }
  return a;
}

AsItStands JudgeAsItStands(const PreparedSource& source) {
  JudgeParts j;
  for (int part = 0; part < kJudgeParts; ++part) MakeJudgePart(source, part, j);
  return CombineJudgeParts(source, j);
}

RunVerdict VerdictWithoutRepair(const AsItStands& a) {
  if (!a.hasHighBytes || a.latin) return RunVerdict::NothingToRepair;
  if (a.otherScript || a.otherPage) return RunVerdict::CorrectAsItStands;
  // No word shows a misreading's marks, or one in many: the text stands as it was written.
  if (a.characters && (a.brokenWords == 0 || a.fewBroken))
    return a.cyrillicLetters ? RunVerdict::CorrectAsItStands : RunVerdict::NothingToRepair;
  const bool cleanWords =
      a.standing.damagedWords == 0 && a.standing.cyrillicWords > 0 && a.standing.impossibleWords == 0;
  if (a.otherCyrillic || a.known >= kPlausibleKnown || cleanWords) return RunVerdict::CorrectAsItStands;
  return RunVerdict::Hopeless;
}

// Each reading's candidates best first, merged by their heads' cross scores with the path's prior (ties: the earlier reading),
// so that each reading keeps its own order.
std::vector<Entry> Merge(std::vector<std::vector<Entry>>& lists) {
  std::vector<Entry> out;
  std::vector<size_t> at(lists.size(), 0);
  for (;;) {
    int pick = -1;
    for (size_t r = 0; r < lists.size(); ++r) {
      if (at[r] >= lists[r].size()) continue;
      if (pick < 0 || lists[r][at[r]].merged > lists[pick][at[pick]].merged) pick = static_cast<int>(r);
    }
    if (pick < 0) return out;
    out.push_back(std::move(lists[pick][at[pick]++]));
  }
}

// A reading that gives the text as it stands is no repair, nor one that differs from it only in the
// case of letters where the text shows no damage (a capital inside a word is damage: Mac Cyrillic
// shows "я" as "Я"). Compared over the scored stretch, the same text for every reading of the source.
bool GivesTheTextAsItStands(const AccurateCandidate& c, const Reading& r, const std::vector<unsigned char>& standing,
                            bool folded) {
  unsigned char table[128];
  ComposeHigh(table, c.slots, c.count);
  if (r.base) {
    // The reading's sample is the text's own stretch: what the table makes of each of its distinct
    // bytes decides for every place of that byte.
    auto fold = [](unsigned char b) -> unsigned char { return b >= 0xC0 && b <= 0xDF ? b + 0x20 : b == 0xA8 ? 0xB8 : b; };
    for (uint8_t b : r.sample.highBytes) {
      const unsigned char x = table[b - 0x80];
      if (folded ? fold(x) != fold(b) : x != b) return false;
    }
    return true;
  }
  if (folded) return FoldedText(r.sample.text, table) == standing;
  std::vector<unsigned char> text(r.sample.text);
  for (unsigned char& b : text)
    if (b >= 0x80) b = table[b - 0x80];
  return text == standing;
}

bool IsLetterByte(unsigned char b) { return b >= 0xC0 || b == 0xA8 || b == 0xB8; }

// Known words as they stand for each mended word that the text keeps as it is.
constexpr int kKeptWordsPerMended = 3;

// Does the table change only words that are no known words in any case as they stand, and make each
// of them a known word of letters only in a case that fits, while the text keeps known words of its
// own many times over? That is a capital a misreading moved in text that otherwise reads right
// ("Исли он будет выбран"): no word the text has right is touched, nor turned into signs.
bool MendsOnlyUnknownWords(const AccurateSample& sample, const unsigned char table[128]) {
  const std::vector<unsigned char> foldedText = FoldedText(sample.text, IdentityTable());
  AccurateSample folded;
  BuildAccurateSample(foldedText.data(), static_cast<int>(foldedText.size()), folded);
  std::vector<double> foldedBefore, before, after;
  ScoreWords(folded, IdentityTable(), &foldedBefore);
  ScoreWords(sample, IdentityTable(), &before);
  ScoreWords(sample, table, &after);
  if (folded.words.size() != sample.words.size()) return false;
  int mended = 0, kept = 0;
  for (size_t k = 0; k < sample.words.size(); ++k) {
    const SourceWord& w = sample.words[k];
    bool changed = false, letters = true;
    for (int i = 0; i < w.length; ++i) {
      const unsigned char b = sample.text[w.begin + i];
      changed = changed || table[b - 0x80] != b;
      letters = letters && IsLetterByte(table[b - 0x80]);
    }
    if (!changed) {
      kept += before[k] > 0;
      continue;
    }
    if (!letters || foldedBefore[k] > 0 || after[k] < w.length) return false;
    ++mended;
  }
  return mended > 0 && kept >= kKeptWordsPerMended * mended;
}

// Is the reading clearly better than the text as it stands? Where the text shows damage (words that
// are no clean Russian words), it must make more of the letters known words (case aside) and read
// better, or read about as many known words and clearly better by the letter model (names, rare
// words, a capital mended where a sign shows as a letter). A text without damage is repaired only where far more of it
// becomes known words: a chain that turns a dash into "с" mends nothing.
// What ReadsBetter weighs of a reading, in parts that need nothing of each other, so that they can
// be made beside each other; a part the reading's case does not ask for is left as it is.
enum BetterPart { kBetterWords, kBetterDamage, kBetterMends, kBetterParts };
struct BetterParts {
  FoldedWords words;
  int damage = 0;
  bool mends = false;
};

void MakeBetterPart(int part, const Entry& e, const Reading& r, const AsItStands& as, BetterParts& out) {
  if (as.otherCyrillic && !r.wholeUtf8) return;
  unsigned char table[128];
  ComposeHigh(table, e.c.slots, e.c.count);
  switch (part) {
    case kBetterWords: out.words = FoldedKnown(r.sample, table); break;
    case kBetterDamage:
      if (as.damage > 0) out.damage = DamageAfter(r.sample, table);
      break;
    case kBetterMends:
      if (r.base && as.standing.damagedWords == 0) out.mends = MendsOnlyUnknownWords(r.sample, table);
      break;
  }
}

bool ReadsBetterWith(const Entry& e, const Reading& r, const AsItStands& as, const BetterParts& parts) {
  if (r.wholeUtf8 && e.c.count == 0) return true;  // the UTF-8 itself, read back
  if (as.otherCyrillic && !r.wholeUtf8) return e.c.known >= kOtherLanguageMinKnown && e.cross >= as.cross + kOtherLanguageMargin;
  const FoldedWords& words = parts.words;
  const double known = words.share;
  const double cross = known + kCrossPairWeight * e.c.letterPairs / SamplePairCount(r.sample);
  // Mends damage and keeps the known words (a letter or two that a sign showed as aside).
  if (as.damage > 0 && parts.damage < as.damage && words.letters >= as.foldedLetters - kLettersLost) return true;
  const double gain = known - as.foldedKnown;
  if (cross <= as.foldedCross) return false;
  if (as.standing.damagedWords == 0) return gain >= kUndamagedGain || (r.base && parts.mends);
  if (gain > kMoreKnown) return true;
  // A damaged text may lose a letter or two to a sign it showed as a letter ("—" read as "С").
  return gain >= -kSmallLoss && cross >= as.foldedCross + kClearMargin;
}

bool ReadsBetter(const Entry& e, const Reading& r, const AsItStands& as) {
  BetterParts parts;
  for (int part = 0; part < kBetterParts; ++part) MakeBetterPart(part, e, r, as, parts);
  return ReadsBetterWith(e, r, as, parts);
}

// Could MendsOnlyUnknownWords hold for some line on the text's own reading (a stored scheme or a
// chain the search may score)? A table that changes a byte of a word known as it stands (case aside)
// fails it, so it keeps every such byte, and a word it mends is an unknown word whose other bytes
// stay: with one byte of its own, the word must become a word of the dictionary with that byte
// alone replaced. Unknown words of two such bytes are not followed up (some table may then mend).
bool AnyTableMayMend(const AccurateSample& sample, const std::vector<AccurateCandidate>& stored) {
  const std::vector<unsigned char> foldedText = FoldedText(sample.text, IdentityTable());
  AccurateSample folded;
  BuildAccurateSample(foldedText.data(), static_cast<int>(foldedText.size()), folded);
  if (folded.words.size() != sample.words.size()) return false;
  std::vector<double> foldedBefore;
  ScoreWords(folded, IdentityTable(), &foldedBefore);
  bool kept[128] = {};  // bytes of known words: a table that mends keeps them
  for (size_t k = 0; k < sample.words.size(); ++k) {
    if (foldedBefore[k] <= 0) continue;
    const SourceWord& w = sample.words[k];
    for (int i = 0; i < w.length; ++i) kept[sample.text[w.begin + i] - 0x80] = true;
  }
  // What a table must write for an unknown word's own byte to make it a word of the dictionary.
  std::vector<std::pair<unsigned char, unsigned char>> mends;
  for (size_t k = 0; k < sample.words.size(); ++k) {
    if (foldedBefore[k] > 0) continue;
    const SourceWord& w = sample.words[k];
    const unsigned char* word = sample.text.data() + w.begin;
    int own = -1;
    for (int i = 0; i < w.length; ++i) {
      if (kept[word[i] - 0x80] || word[i] == own) continue;
      if (own >= 0) return true;
      own = word[i];
    }
    if (own < 0) continue;
    std::vector<unsigned char> changed(word, word + w.length);
    for (int to = 0; to < 256; ++to) {
      if (to == own) continue;
      for (int i = 0; i < w.length; ++i)
        if (word[i] == own) changed[static_cast<size_t>(i)] = static_cast<unsigned char>(to);
      if (WordFormClasses(changed.data(), w.length) != 0)
        mends.emplace_back(static_cast<unsigned char>(own), static_cast<unsigned char>(to));
    }
  }
  if (mends.empty()) return false;
  std::vector<unsigned char> keptBytes;
  for (int b = 0; b < 128; ++b)
    if (kept[b]) keptBytes.push_back(static_cast<unsigned char>(0x80 + b));
  // `through(b)`: the byte the table writes for b.
  const auto mayMend = [&](const auto& through) {
    if (std::none_of(mends.begin(), mends.end(), [&](const auto& m) { return through(m.first) == m.second; }))
      return false;
    return std::all_of(keptBytes.begin(), keptBytes.end(), [&](unsigned char b) { return through(b) == b; });
  };
  for (const AccurateCandidate& c : stored) {
    unsigned char table[128];
    ComposeHigh(table, c.slots, c.count);
    if (mayMend([&](unsigned char b) { return table[b - 0x80]; })) return true;
  }
  return AnySearchChainWriting(mends, [&](const int* ids, int depth) {
    return mayMend([&](unsigned char b) {
      for (int k = 0; k < depth && b >= 0x80; ++k) b = HighTableOf(ids[k])[b - 0x80];
      return b;
    });
  });
}

// A share of known letters is at most 1 (each word counts at most its own bytes); this much is left
// for the rounding of its sum.
constexpr double kShareRounding = 1e-9;

// Does the text as it stands rule out every repair before any is searched? It shows no damage and
// reads as Russian, its words (case aside) so nearly all known that no reading, of any way in, can
// make kUndamagedGain more of them known, and no table can mend an unknown word alone. Then
// ReadsBetterWith fails for every line the search could find: the first line is no repair, and the
// run lists none, exactly as when every reading is searched.
bool NoReadingReadsBetter(const AccurateSample& base, const std::vector<AccurateCandidate>& stored,
                          const AsItStands& as) {
  if (as.empty || as.otherCyrillic || as.damage > 0 || as.standing.damagedWords > 0) return false;
  if (1.0 + kShareRounding - as.foldedKnown >= kUndamagedGain) return false;
  return !AnyTableMayMend(base, stored);
}

// The stretch the decision reads as characters: a text source's own characters (as far as the
// scored stretch goes), or a byte source's bytes as Windows-1251 shows them.
struct Evidence {
  bool text = false;
  TextWays ways;                // a text source's stretch through its ways in
  std::u32string asItStands;
  const std::vector<unsigned char>* stretch = nullptr;  // a byte source's scored stretch
  int wAsVe = 0, noSj = 0;      // the run's transliteration switches
};

Evidence MakeEvidence(const PreparedSource& source, const DetectOptions& options, const AsItStands& as) {
  Evidence e;
  e.stretch = &source.accurate.text;
  e.wAsVe = options.wAsVe, e.noSj = options.noSj;
  const TextWays* ways = TextWaysOf(source);
  if (ways) {
    e.text = true;
    const std::string_view stretch = TextStretch(ways->utf8);
    e.ways = FindWaysIn(stretch);
    e.asItStands = Utf8Characters(stretch);
  } else {
    e.asItStands = as.standingChars;  // judged once, beside the readings
  }
  return e;
}

std::string VariantOfEntry(const Entry& e, const Reading& r) {
  const AccurateCandidate& c = e.c;
  return r.prefix + (c.variant.empty() && c.count > 0 ? SearchVariantOf(c.slots, c.count) : c.variant);
}

// The stretch as the entry reads it, in the characters the programs write out.
std::u32string ReadingOf(const Evidence& ev, const Entry& e, const Reading& r) {
  const std::string variant = VariantOfEntry(e, r);
  if (ev.text) {
    const WholeText whole = RecodeTextThrough(ev.ways, r.way, variant, ev.wAsVe, ev.noSj);
    return whole.ok ? Utf8Characters(whole.utf8) : std::u32string();
  }
  const std::vector<unsigned char>& t = *ev.stretch;
  return ByteCharacters(RecodeBytesThrough(std::string_view(reinterpret_cast<const char*>(t.data()), t.size()), variant,
                                           ev.wAsVe, ev.noSj));
}

int FiltersOf(const Entry& e, const std::vector<Reading>& readings) {
  return readings[e.reading].prefixCount + e.c.count;
}

// The steps of an entry's whole path.
int PathSteps(const Entry& e, const std::vector<Reading>& readings) {
  return WholePathSteps(readings[e.reading], e.c, e.c.count);
}

// Readings the dictionary cannot tell apart: they differ in this many characters at most (a capital,
// a one-letter word), or in one of this many letters, and know as many words.
constexpr int kTieCharacters = 2;
constexpr int kTieLettersPerCharacter = 50;
constexpr double kTieKnown = 0.01;
// How many of the entries after the first are looked at for such a reading.
constexpr int kTieLook = 8;

// How often running text writes a word of a reading (Windows-1251 letters; anything else is rare).
double LogFrequencyOf(std::u32string_view word) {
  std::string bytes;
  for (char32_t c : word) {
    const int b = ByteOfChar(CodePage::Win1251, c);
    if (b >= 0xC0 || b == 0xA8 || b == 0xB8) bytes.push_back(static_cast<char>(b));
  }
  if (bytes.empty()) return RareWordLogFrequency();
  return WordLogFrequency(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The words of the reading with more steps are among the frequent ones and those of the other are
// not ("Это" against "Ото"), by more for each step more: there the words tell, and the path does
// not. Not for words of one or two letters: the counts come from documentation, which says "Вы" and
// hardly ever "Ты" or "Я".
constexpr double kFrequentOver = 3.0;  // natural log a step: twenty times as often
constexpr size_t kFrequencyTellsFrom = 3;  // letters
bool WordsTellApart(std::u32string_view more, std::u32string_view fewer, int moreSteps) {
  const auto words = DifferingWords(more, fewer);
  if (words.empty()) return false;
  for (const auto& [m, f] : words) {
    if (m.size() < kFrequencyTellsFrom || f.size() < kFrequencyTellsFrom) return false;
    const double fm = LogFrequencyOf(m), ff = LogFrequencyOf(f);
    if (ff > RareWordLogFrequency() || fm < ff + kFrequentOver * moreSteps) return false;
  }
  return true;
}

// Between readings of as many steps: every word they differ in is a word of Cyrillic letters in both
// (signs at its edges aside), the one's among the frequent words and the other's not.
bool FrequentWordsTell(std::u32string_view more, std::u32string_view fewer) {
  const auto words = DifferingWords(more, fewer);
  if (words.empty()) return false;
  const auto letters = [](std::u32string_view w) {
    while (!w.empty() && ScriptOf(w.front()) == Script::None) w.remove_prefix(1);
    while (!w.empty() && ScriptOf(w.back()) == Script::None) w.remove_suffix(1);
    const bool clean = w.size() >= kFrequencyTellsFrom &&
                       std::all_of(w.begin(), w.end(), [](char32_t c) { return ScriptOf(c) == Script::Cyrillic; });
    return clean ? w : std::u32string_view();
  };
  for (const auto& [m, f] : words) {
    const std::u32string_view lm = letters(m), lf = letters(f);
    if (lm.empty() || lf.empty()) return false;
    const double fm = LogFrequencyOf(lm), ff = LogFrequencyOf(lf);
    if (ff > RareWordLogFrequency() || fm < ff + kFrequentOver) return false;
  }
  return true;
}

// Of a reading's Cyrillic letters in words of two letters or more, the share in words the dictionary
// knows (0 where it has no such word). A letter Russian lacks is a letter of its word, which the
// dictionary does not know ("Єи" where a page showed "Щи"), unless the text reads as another Cyrillic
// language's, whose words the dictionary cannot judge.
double KnownLetterShare(std::u32string_view text) {
  size_t letters = 0, word = 0;
  const bool otherLanguage = ReadsAsOtherCyrillicText(text);
  for (char32_t c : text) {
    const int b = ByteOfChar(CodePage::Win1251, c);
    if (b >= 0xC0 || b == 0xA8 || b == 0xB8 || (!otherLanguage && ScriptOf(c) == Script::Cyrillic)) {
      ++word;
      continue;
    }
    if (word >= 2) letters += word;
    word = 0;
  }
  if (word >= 2) letters += word;
  return letters ? static_cast<double>(KnownLetters(text)) / static_cast<double>(letters) : 0.0;
}

// Where `letters` starts a word with a capital and `signs` shows a sign in its place before the same
// small letters ("“спешно!" for "Успешно!"): a page showed the capital as a quote or a dash, and the
// two readings are no tie, however well the small letters alone read.
bool SignWhereCapitalStarts(std::u32string_view letters, std::u32string_view signs) {
  if (letters.size() != signs.size()) return false;
  for (size_t i = 0; i + 1 < letters.size(); ++i) {
    if (letters[i] == signs[i]) continue;
    const char32_t c = letters[i];
    const bool capital = (c >= 0x410 && c <= 0x42F) || c == 0x401;
    const bool wordStart = i == 0 || ScriptOf(letters[i - 1]) == Script::None;
    const char32_t next = signs[i + 1];
    if (capital && wordStart && ScriptOf(signs[i]) == Script::None && ((next >= 0x430 && next <= 0x44F) || next == 0x451)) return true;
  }
  return false;
}

// Of the first entry and the few after it that read the stretch almost alike, the one whose path
// texts travel more often: fewer steps (the bare way in over the way in with tables that change only
// a capital). Returns the index of the entry to put first.
// A reading of UTF-8 throughout is no tie of another reading's: its evidence is not the words'.
bool OutweighedByWholeUtf8(const Entry& e, const Entry& top, const std::vector<Reading>& readings) {
  return readings[top.reading].wholeUtf8 && !readings[e.reading].wholeUtf8;
}

int LikeliestOfTies(const std::vector<int>& eligible, const std::vector<Entry>& entries,
                    const std::vector<Reading>& readings, const Evidence& ev) {
  if (eligible.size() < 2) return eligible.empty() ? -1 : eligible[0];
  // Each reading's list is in its own ranking's order; of the few at the head whose words the
  // dictionary knows exactly as well as the first's, the one likeliest with its whole path's prior leads.
  // Only a likelier path moves ahead: between paths alike the ranking's own order stands, and where
  // the words of the longer path are far the more frequent ("Это" against "Ото") they tell. Words are
  // weighed here by the letters of the readings' characters: a sign a table keeps as a sign is no
  // unknown word ("$5 · Да" in KOI8-R against "а фу").
  const size_t look = std::min(eligible.size(), static_cast<size_t>(kTieLook) + 1);
  int top = eligible[0];
  std::u32string topText = ReadingOf(ev, entries[top], readings[entries[top].reading]);
  auto score = [&](const Entry& e, double share) {
    return share + kCrossPairWeight * e.c.letterPairs / SamplePairCount(readings[e.reading].sample) + e.prior;
  };
  double topShare = KnownLetterShare(topText);
  for (size_t i = 1; i < look; ++i) {
    const Entry& e = entries[eligible[i]];
    const Entry& t = entries[top];
    if (OutweighedByWholeUtf8(e, t, readings)) continue;
    const int moreSteps = PathSteps(t, readings) - PathSteps(e, readings);
    // Paths of as many steps tie: there the words tell, where they differ in frequent words against
    // rare ones ("Чем" against "Сем": Mac Cyrillic read as Windows-1251, or the other way round).
    if (moreSteps == 0 && e.c.known >= t.c.known - kTieKnown) {
      std::u32string text = ReadingOf(ev, e, readings[e.reading]);
      if (KnownLetterShare(text) >= topShare - kTieKnown && FrequentWordsTell(text, topText)) {
        top = eligible[i];
        topText = std::move(text);
        topShare = KnownLetterShare(topText);
        continue;
      }
    }
    if (e.prior <= t.prior) continue;
    std::u32string text = ReadingOf(ev, e, readings[e.reading]);
    const double share = KnownLetterShare(text);
    const bool wordsTie = std::abs(e.c.known - entries[eligible[0]].c.known) <= kTieKnown && e.merged > t.merged;
    const bool lettersTie = share >= topShare - kTieKnown && score(e, share) > score(t, topShare);
    if (!wordsTie && !lettersTie) continue;
    if (SignWhereCapitalStarts(topText, text)) continue;
    if (moreSteps > 0 && WordsTellApart(topText, text, moreSteps)) continue;
    top = eligible[i];
    topText = std::move(text);
    topShare = share;
  }
  const int limit = std::max<int>(kTieCharacters, static_cast<int>(topText.size()) / kTieLettersPerCharacter);
  int best = top;
  for (size_t i = 0; i < look; ++i) {
    const Entry& e = entries[eligible[i]];
    if (eligible[i] == top || PathSteps(e, readings) >= PathSteps(entries[best], readings) ||
        OutweighedByWholeUtf8(e, entries[top], readings))
      continue;
    if (e.c.known < entries[top].c.known - kTieKnown) continue;
    const std::u32string text = ReadingOf(ev, e, readings[e.reading]);
    if (SignWhereCapitalStarts(topText, text) || ReadingDistance(topText, text, limit) > limit ||
        WordsTellApart(topText, text, PathSteps(entries[top], readings) - PathSteps(e, readings)))
      continue;
    best = eligible[i];
  }
  return best;
}

// A text read through a way that lacks some of its characters keeps them aside and gives them back as
// they stand; where they are signs the misreading made ("≈" for the dash of Windows-1251 read as
// KOI8-R), they stay garbled. Another way whose page holds them, and whose reading agrees with the
// first everywhere else, reads them back too: in no more steps it is the exact reading. Returns the
// index of the entry to put first (`top` where there is none).
constexpr size_t kExactWayLook = 48;
int ExactWayOver(int top, const std::vector<int>& eligible, const std::vector<Entry>& entries,
                 const std::vector<Reading>& readings, const Evidence& ev) {
  if (!ev.text || top < 0) return top;
  const Reading& r = readings[entries[top].reading];
  const CodePage topPage = r.way.throughPage ? r.way.page : CodePage::Win1251;
  if (!r.way.steps.empty()) return top;
  const std::u32string topText = ReadingOf(ev, entries[top], r);
  const std::u32string& standing = ev.asItStands;
  if (topText.size() != standing.size()) return top;
  std::vector<size_t> aside;
  for (size_t i = 0; i < standing.size(); ++i)
    if (standing[i] >= 0x80 && ByteOfChar(topPage, standing[i]) < 0 && topText[i] == standing[i]) aside.push_back(i);
  if (aside.empty()) return top;
  const int steps = PathSteps(entries[top], readings);
  for (size_t n = 0; n < eligible.size() && n < kExactWayLook; ++n) {
    const Entry& e = entries[eligible[n]];
    const Reading& er = readings[e.reading];
    if (eligible[n] == top || !er.way.throughPage || !er.way.steps.empty() || er.way.page == topPage) continue;
    if (PathSteps(e, readings) > steps || OutweighedByWholeUtf8(e, entries[top], readings)) continue;
    if (std::none_of(aside.begin(), aside.end(), [&](size_t i) { return ByteOfChar(er.way.page, standing[i]) >= 0; }))
      continue;
    const std::u32string text = ReadingOf(ev, e, er);
    if (text.size() != topText.size()) continue;
    // Every kept-aside character the way's page holds read back as a character of the Russian page,
    // all else (what no page holds, an emoji) as the first reads it.
    bool agrees = true;
    int readBack = 0;
    size_t next = 0;
    for (size_t i = 0; i < text.size() && agrees; ++i) {
      if (next < aside.size() && aside[next] == i && ByteOfChar(er.way.page, standing[i]) >= 0) {
        ++next;
        ++readBack;
        agrees = text[i] != standing[i] && ByteOfChar(CodePage::Win1251, text[i]) >= 0;
      } else {
        if (next < aside.size() && aside[next] == i) ++next;
        agrees = text[i] == topText[i];
      }
    }
    agrees = agrees && readBack > 0;
    if (agrees) return eligible[n];
  }
  return top;
}

// A reading of the text that takes fewer steps than a chain and shows no misreading's marks: the
// text as it stands (no step), or for bytes their characters through one Cyrillic page (KOI8-U,
// DOS 866, ...). A chain of two steps or more that reads something else is a longer path to words
// the dictionary happens to know ("Ок" in KOI8-R made "См"), and no clearer than the clean reading
// a single misreading, or none, gives: texts travel one step far more often than two.
constexpr double kCleanPairMargin = 0.0;
// Letters of a text short enough that its words alone cannot tell a path: a word or two.
constexpr int kFewLetters = 5;
// Letters of a reading of a word or two, where a clean reading may also tell against a longer path.
constexpr int kShortReadingLetters = 12;
struct CleanReadings {
  int fewestSteps = kMaxFilters + 1;  // of the clean readings; above every chain where there is none
  std::vector<std::u32string> texts;
};

bool CleanCyrillic(std::u32string_view text) {
  return CountScripts(text).cyrillic > 0 && DamagedTokens(text) == 0;
}

CleanReadings FindCleanReadings(const Evidence& ev) {
  CleanReadings clean;
  if (CleanCyrillic(ev.asItStands)) {
    clean.fewestSteps = 0;
    clean.texts.push_back(ev.asItStands);
  }
  if (ev.text || !ev.stretch) return clean;
  const std::string_view bytes(reinterpret_cast<const char*>(ev.stretch->data()), ev.stretch->size());
  auto consider = [&](std::u32string read) {
    if (!CleanCyrillic(read)) return;
    clean.fewestSteps = std::min(clean.fewestSteps, 1);
    clean.texts.push_back(std::move(read));
  };
  for (const OtherPage& page : OtherCyrillicPages()) consider(ReadThroughPage(page, bytes));
  for (CodePage page : {CodePage::Koi8r, CodePage::Ibm866, CodePage::Iso88595, CodePage::MacCyrillic}) {
    std::u32string read;
    read.reserve(bytes.size());
    for (unsigned char b : bytes) read.push_back(CharOfByte(page, b));
    consider(std::move(read));
  }
  return clean;
}

// Is a reading of `steps` steps a longer path than a clean reading that the letter model likes as
// well, and unlike all of them?
bool LongerThanCleanReading(const Evidence& ev, const std::u32string& reading, int steps) {
  if (steps < 2) return false;
  // The clean readings (every page's reading of the stretch) are made only where they may tell: a
  // reading of many Cyrillic letters that leaves no words damaged is no longer path either way.
  const bool damaged = DamagedTokens(reading) > 0 && !FewWordsDamaged(reading);
  const int letters = CountScripts(reading).cyrillic;
  if (!damaged && letters > kShortReadingLetters) return false;
  const CleanReadings clean = FindCleanReadings(ev);
  if (steps <= clean.fewestSteps) return false;
  // A word or two that a longer path reads as a clean reading does but for letters it makes signs
  // ("”лицензия" for the KOI8 reading "Алицензия"): the path found a word the dictionary happens to
  // know by dropping a letter.
  for (const std::u32string& text : clean.texts) {
    if (text.size() != reading.size() || text == reading) continue;
    bool dropsLetters = false, same = true;
    for (size_t i = 0; i < text.size() && same; ++i) {
      const bool letter = ScriptOf(text[i]) != Script::None, nowLetter = ScriptOf(reading[i]) != Script::None;
      if (text[i] == reading[i] || (!letter && !nowLetter)) continue;  // a sign the tables show otherwise
      same = letter && !nowLetter;
      dropsLetters = dropsLetters || same;
    }
    if (same && dropsLetters) return true;
  }
  if (!damaged && letters > kFewLetters) return false;
  // A longer path that itself leaves words damaged ("HTML-го……игл") is no better than a clean reading,
  // at any length.
  if (damaged && std::none_of(clean.texts.begin(), clean.texts.end(), [&](const std::u32string& t) { return t == reading; }))
    return true;
  if (CountScripts(reading).cyrillic > kFewLetters) return false;
  const double pairs = CyrillicPairMean(reading);
  bool rival = false;
  for (const std::u32string& text : clean.texts) {
    if (text == reading) return false;
    rival = rival || CyrillicPairMean(text) >= pairs - kCleanPairMargin;
  }
  return rival;
}

// A short clean text whose letters read as Russian does (a name, a brand, a town: "Волеаи", "Свитави")
// is likelier as it stands than any reading of three steps or more: with the thousands of such
// chains some reading of a word or two is a known word by chance, while texts garbled three times
// seldom come out as clean words.
constexpr int kLongPathSteps = 3;
constexpr int kShortCleanLeast = 3, kShortCleanLetters = 12;
constexpr double kRussianLikePairs = -4.0;
bool LongPathOverCleanWord(std::u32string_view asItStands, int steps) {
  if (steps < kLongPathSteps || !CleanCyrillic(asItStands)) return false;
  std::u32string small;
  int letters = 0;
  for (char32_t c : asItStands) {
    // Signs above ASCII and letters Russian lacks are what a page shows of letters: no clean word.
    if (c >= 0x80 && !((c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451)) return false;
    if (ScriptOf(c) == Script::Cyrillic) ++letters;
    small.push_back(c >= 0x410 && c <= 0x42F ? c + 0x20 : c == 0x401 ? 0x451 : c);
  }
  return letters >= kShortCleanLeast && letters <= kShortCleanLetters && CyrillicPairMean(small) >= kRussianLikePairs;
}

constexpr double kOverOtherPageKnown = 0.9;
constexpr int kOverOtherPageLetters = 12;
// A short path needs fewer letters: UTF-8 of a Russian word read as Windows-1251 is valid GBK as often
// as not, and "uw" alone gives it back.
constexpr int kOverOtherPageLettersPerStep = 4;

// The faithful score of a line's chain (its variant string without the way tag) over the probe words.
double FaithfulScoreOf(const ProbeSample& probe, const std::string& variant) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = variant;
  const int count = ParseVariant(slots, parsed, nullptr, false);
  return ChainScore(probe, slots, count);
}

// One line of the list: the chain's window, its variant with the reading's prefix and way.
void ListLine(const PreparedSource& source, RunState& run, AccurateCandidate& c, const Reading& r,
              const unsigned char* window) {
  run.listed.Append(window);
  if (c.variant.empty() && c.count > 0) c.variant = SearchVariantOf(c.slots, c.count);
  if (static_cast<int>(run.lines.size()) < run.TotalShow()) {
    ListedLine listed;
    listed.line.assign(reinterpret_cast<const char*>(window), kLineSampleBytes);
    listed.line += kLineMarker;
    listed.line += r.prefix + c.variant + WayTagOf(r.way);
    listed.score = FaithfulScoreOf(source.probe, r.prefix + c.variant);
    listed.hasAccurate = true;
    listed.accurate = {c.known, c.pairScore / SamplePairCount(r.sample)};
    run.Insert(-1, std::move(listed));
  }
  run.CountFound();
}

void ListEntries(const PreparedSource& source, RunState& run, std::vector<Entry>& entries,
                 const std::vector<Reading>& readings, const AsItStands& as, double minShare,
                 std::u32string& firstReading) {
  // A reading that differs from the text as it stands only in the case of letters is no repair.
  const std::vector<unsigned char> standing = FoldedText(source.accurate.text, IdentityTable());
  const std::vector<unsigned char>& unfolded = source.accurate.text;
  // Each entry's line window and whether it gives the text as it stands, over the pool: neither
  // depends on the entries before it.
  struct Shown {
    std::array<unsigned char, kWindowBytes> window;
    bool asItStands = false;
  };
  // (A text of Latin letters as it stands is read no other way, unless a way in holds UTF-8
  // throughout: "╨Ч╨░╨┐...┬░C" is UTF-8 read as DOS 866.)
  std::vector<Shown> shownAs(as.latin && !SomeWayHoldsWholeUtf8(source) ? 0 : entries.size());
  auto shareEnough = [&](const Entry& e) { return e.c.known >= minShare || e.vouched; };
  // And whether the first few that may come first read better than the text as it stands, which
  // only the first line needs to know (the dearest check of all, so made beside the others).
  constexpr size_t kFirstGuesses = 3;
  std::vector<int> guessed;
  for (size_t k = 0; k < shownAs.size() && guessed.size() < kFirstGuesses; ++k)
    if (shareEnough(entries[k])) guessed.push_back(static_cast<int>(k));
  std::vector<BetterParts> better(guessed.size());
  const int windows = static_cast<int>(shownAs.size());
  ParallelFor(windows + static_cast<int>(guessed.size()) * kBetterParts, [&](int task) {
    if (task >= windows) {
      const int guess = (task - windows) / kBetterParts;
      const Entry& e = entries[guessed[guess]];
      MakeBetterPart((task - windows) % kBetterParts, e, readings[e.reading], as, better[guess]);
      return;
    }
    const int k = task;
    const Entry& e = entries[k];
    const AccurateCandidate& c = e.c;
    if (!shareEnough(e)) return;
    const Reading& r = readings[e.reading];
    unsigned char* window = shownAs[k].window.data();
    ApplyChain(window, r.lineSource.data(), c.count, c.slots, kWindowBytes, true, run.options.wAsVe, run.options.noSj);
    for (int i = 0; i < kWindowBytes - 1; ++i)
      if (window[i] < 15) window[i] = ' ';  // as the chain's tables blank them
    shownAs[k].asItStands =
        !as.empty && GivesTheTextAsItStands(c, r, as.damage == 0 ? standing : unfolded, as.damage == 0);
  });
  // Between readings that read alike, the likelier path comes first.
  const Evidence evidence = MakeEvidence(source, run.options, as);
  {
    std::vector<int> eligible;
    for (size_t k = 0; k < shownAs.size() && static_cast<int>(eligible.size()) <= kTieLook; ++k) {
      if (!shareEnough(entries[k]) || shownAs[k].asItStands || run.listed.Contains(shownAs[k].window.data()))
        continue;
      eligible.push_back(static_cast<int>(k));
    }
    int pick = LikeliestOfTies(eligible, entries, readings, evidence);
    // Of the entries further down, one through a way that reads back what the first keeps aside.
    for (size_t k = eligible.empty() ? shownAs.size() : static_cast<size_t>(eligible.back()) + 1;
         k < shownAs.size() && eligible.size() < kExactWayLook; ++k)
      if (shareEnough(entries[k]) && !shownAs[k].asItStands && !run.listed.Contains(shownAs[k].window.data()))
        eligible.push_back(static_cast<int>(k));
    pick = ExactWayOver(pick, eligible, entries, readings, evidence);
    if (pick >= 0 && pick != eligible[0]) {
      std::rotate(entries.begin() + eligible[0], entries.begin() + pick, entries.begin() + pick + 1);
      std::rotate(shownAs.begin() + eligible[0], shownAs.begin() + pick, shownAs.begin() + pick + 1);
      guessed.clear();  // the parts made for the old order
    }
  }
  // The first line decides whether the text is repaired at all; the lines below it follow "Precision".
  bool first = true;
  // A chain over a reading of UTF-8 throughout that the text speaks against leaves that reading's
  // "uw" alone to decide: the UTF-8 itself, read back, whatever words a table would make of it.
  int onlyItself = -1;
  for (size_t k = 0; k < shownAs.size(); ++k) {
    Entry& e = entries[k];
    AccurateCandidate& c = e.c;
    if (!shareEnough(e)) continue;
    if (onlyItself >= 0 && (e.reading != onlyItself || c.count > 0)) continue;
    const Reading& r = readings[e.reading];
    const unsigned char* window = shownAs[k].window.data();
    if (run.listed.Contains(window)) continue;
    if (shownAs[k].asItStands) continue;
    if (first) {
      const auto guess = std::find(guessed.begin(), guessed.end(), static_cast<int>(k));
      const bool reads = guess != guessed.end() ? ReadsBetterWith(e, r, as, better[guess - guessed.begin()])
                                                : ReadsBetter(e, r, as);
      // Every character of the text counts: a reading the characters speak against is no repair.
      const bool chainOverUtf8 = r.wholeUtf8 && c.count > 0 && onlyItself < 0;
      if (!reads) {
        if (!chainOverUtf8) break;
        onlyItself = e.reading;
        continue;
      }
      const std::u32string reading = ReadingOf(evidence, e, r);
      // UTF-8 throughout, read back as Russian letters: how the text looks as it stands ("nothing
      // is broken" where Mac Cyrillic shows "–Ґ–µ") weighs nothing beside that, but a text of
      // another script stays.
      const bool utf8Itself = r.wholeUtf8 && c.count == 0;
      if ((utf8Itself ? LooksOtherScript(CountScripts(evidence.asItStands))
                      : !WhyNoRepair(evidence.asItStands, reading, evidence.text).empty()) ||
          (!utf8Itself && LongerThanCleanReading(evidence, reading, FiltersOf(e, readings)))) {
        if (!chainOverUtf8) break;
        onlyItself = e.reading;
        continue;
      }
      // Bytes that are UTF-8 of several characters are read as UTF-8 first: a chain of byte tables over
      // them reads a correct UTF-8 file as some 8-bit page.
      if (!evidence.text && r.prefixCount == 0 &&
          IsUtf8OfSeveralCharacters(std::string_view(reinterpret_cast<const char*>(evidence.stretch->data()),
                                                     evidence.stretch->size())))
        break;
      if (LongPathOverCleanWord(evidence.asItStands, FiltersOf(e, readings))) break;
      firstReading = reading;
      // Bytes that read as a clean text through a page of its language (Greek, Thai, Chinese, Tajik)
      // are such a text, unless the repair gives Russian words almost throughout, and a few of them;
      // one that gives another Cyrillic language's text as its page shows it recodes it.
      if (as.otherPage && reading != as.otherPageChars &&
          (e.c.known < kOverOtherPageKnown ||
           CountScripts(reading).cyrillic <
               std::min(kOverOtherPageLetters, kOverOtherPageLettersPerStep * FiltersOf(e, readings))))
        break;
    }
    first = false;
    ListLine(source, run, c, r, window);
  }
}

// Bytes that read as damaged text as they stand, and that no chain repairs, yet read as clean Cyrillic
// words through one of the repair's own pages ("Ок", "Сега" in KOI8): that page is the repair, one
// step, which the dictionary could not vouch for (a short word, a name, a word of another language).
// Of several such pages, the one the letter model likes best. The table read must give the clean
// reading's letters.
// Letters such a reading needs, with Russian's letters only, and the letter model's least mean per pair
// (a word of another Cyrillic language, "Ням", lies above it; bytes of no page's text far below).
constexpr int kCleanPageLetters = 2;
constexpr double kCleanPageLettersPerPair = -7.0;
// The text with the capitals inside its words in parts made small ("ТехноСила" as "Техносила"), for
// the letter model, which reads a capital inside a word as no Russian letter pair.
std::u32string PartsMadeSmall(std::u32string_view text) {
  std::u32string out(text);
  for (size_t i = 0; i < out.size();) {
    if (ScriptOf(out[i]) != Script::Cyrillic) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < out.size() && ScriptOf(out[end]) == Script::Cyrillic) ++end;
    if (CamelCaseRussian(std::u32string_view(out).substr(i, end - i)))
      for (size_t k = i + 1; k < end; ++k)
        if (out[k] >= 0x410 && out[k] <= 0x42F) out[k] += 0x20;
    i = end;
  }
  return out;
}

void ListCleanPageReading(const PreparedSource& source, RunState& run, const std::vector<Reading>& readings,
                          const AsItStands& as, int precision) {
  // At the strictest "Precision" only what the dictionary knows is listed.
  if (ClampPrecision(precision) >= 9) return;
  if (source.text || readings.empty() || !readings[0].base || readings[0].sample.text.empty()) return;
  const Evidence evidence = MakeEvidence(source, run.options, as);
  const CleanReadings clean = FindCleanReadings(evidence);
  if (clean.fewestSteps != 1) return;
  const Reading& r = readings[0];
  int best = -1, bestLetters = 0;
  double bestPairs = 0;
  Entry entry;
  for (int id = 0; id < kByteTableCount; ++id) {
    Entry e{SingleTableCandidate(r.sample, id), 0, 0, false};
    if (!ReadsBytesAsPage(e.c)) continue;
    const std::u32string reading = ReadingOf(evidence, e, r);
    // A page that shows a letter beside box drawing or the like is no clean reading ("я╦" for "Ок").
    const bool isClean = std::any_of(clean.texts.begin(), clean.texts.end(), [&](const std::u32string& t) {
      if (t.size() != reading.size() || RareSignBesideLetter(t)) return false;
      for (size_t i = 0; i < t.size(); ++i)
        if (t[i] != reading[i] && (ScriptOf(t[i]) != Script::None || ScriptOf(reading[i]) != Script::None)) return false;
      return true;
    });
    if (!isClean || !CleanCyrillic(reading) || RareSignBesideLetter(reading)) continue;
    const int letters = CountScripts(reading).cyrillic;
    const double pairs = CyrillicPairMean(PartsMadeSmall(reading));
    // A word or two may be a name or a word of another language; more letters must read as Russian
    // reads (bytes of another script's page through KOI8 are letters too, in no order of Russian's).
    if (letters < kCleanPageLetters || pairs < (letters > kFewLetters ? kRussianLettersPerPair : kCleanPageLettersPerPair))
      continue;
    const bool russianLetters = std::all_of(reading.begin(), reading.end(), [](char32_t ch) {
      return ScriptOf(ch) != Script::Cyrillic || (ch >= 0x410 && ch <= 0x44F) || ch == 0x401 || ch == 0x451;
    });
    if (!russianLetters) continue;
    if (best >= 0 && (letters < bestLetters || (letters == bestLetters && pairs <= bestPairs))) continue;
    best = id, bestLetters = letters, bestPairs = pairs, entry = std::move(e);
  }
  if (best < 0) return;
  std::array<unsigned char, kWindowBytes> window;
  ApplyChain(window.data(), r.lineSource.data(), entry.c.count, entry.c.slots, kWindowBytes, true, run.options.wAsVe,
             run.options.noSj);
  for (int i = 0; i < kWindowBytes - 1; ++i)
    if (window[i] < 15) window[i] = ' ';
  if (run.listed.Contains(window.data())) return;
  ListLine(source, run, entry.c, r, window.data());
}

// A text source misread through a page and undone by its characters (UTF-8 of any script read as a
// Western, Central European, Cyrillic, Mac or console page; DOS 866 shown by a console page): listed
// first when MisreadingRepairs says so.
void ListMisreading(const PreparedSource& source, RunState& run, const std::u32string& firstReading) {
  const TextWays* ways = TextWaysOf(source);
  if (!ways) return;
  const std::string_view stretch = TextStretch(ways->utf8);
  const bool cut = stretch.size() < ways->utf8.size();
  const std::u32string chars = Utf8Characters(stretch);
  const std::u32string_view standing = WholeWords(chars, cut);
  const std::vector<MisreadStep> steps = FindMisreading(standing);
  if (steps.empty()) return;
  const std::u32string reading = UndoSteps(standing, steps);
  const std::u32string_view first = WholeWords(firstReading, cut);
  if (!MisreadingRepairs(standing, reading, steps, run.found > 0 ? &first : nullptr)) return;
  const WayIn way = MisreadWay(StepsName(steps));
  std::string line;
  for (char32_t c : reading) {
    if (static_cast<int>(line.size()) >= kLineSampleBytes) break;
    const int b = ByteOfChar(CodePage::Win1251, c);
    line.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : b >= 0 ? static_cast<char>(b) : '?');
  }
  line.resize(kLineSampleBytes, ' ');
  line += kLineMarker;
  line += WayTagOf(way);
  ListedLine listedLine;
  listedLine.line = std::move(line);
  listedLine.hasAccurate = true;
  listedLine.accurate = {1.0, 0.0};
  run.Insert(0, std::move(listedLine));
  run.CountFound();
}

void RunReadings(const PreparedSource& source, RunState& run, SchemeSource* schemes) {
  // The cheapest question first: whether the text as it stands, its words nearly all known, leaves
  // any reading room to read better. Only then is the rest of it judged before the search (and the
  // search left out where nothing can beat it); else it is judged beside the search.
  const std::vector<AccurateCandidate> baseStored = StoredSchemes(schemes, run);
  JudgeParts judged;
  MakeJudgePart(source, kJudgeFolded, judged);
  bool judgedFirst = false;
  if (!run.options.searchEveryReading && ScoresStretch(source) &&
      1.0 + kShareRounding - judged.folded.share < kUndamagedGain && !SomeWayHoldsWholeUtf8(source)) {
    for (int part = 0; part < kJudgeParts; ++part)
      if (part != kJudgeFolded) MakeJudgePart(source, part, judged);
    judgedFirst = true;
    const AsItStands as = CombineJudgeParts(source, judged);
    // What follows the list when it is empty, as below: a hopeless text still looks for a clean
    // page's reading, which needs the readings, so that one is searched.
    if (NoReadingReadsBetter(source.accurate, baseStored, as) && VerdictWithoutRepair(as) != RunVerdict::Hopeless) {
      ListMisreading(source, run, std::u32string());
      run.verdict = run.found > 0 ? RunVerdict::Repaired : VerdictWithoutRepair(as);
      return;
    }
  }
  // The parts of the judging still to be made, then the readings: none needs another.
  std::vector<int> asideParts;
  if (!judgedFirst)
    for (int part = 0; part < kJudgeParts; ++part)
      if (part != kJudgeFolded) asideParts.push_back(part);
  std::vector<Reading> readings;
  const int partCount = static_cast<int>(asideParts.size());
  const AsideWork aside{[&](int task) {
                          if (task == partCount)
                            readings = Readings(source);
                          else
                            MakeJudgePart(source, asideParts[static_cast<size_t>(task)], judged);
                        },
                        partCount + 1};
  // A reading whose sample and stored schemes are those of an earlier one takes that one's ranking
  // instead of running the same search again (a short text the pages of two ways in read alike).
  const auto sameSearchAs = [&] {
    std::vector<int> same(readings.size(), -1);
    for (size_t i = 1; i < readings.size(); ++i)
      for (size_t j = 0; j < i && same[i] < 0; ++j)
        if (same[j] < 0 && !readings[i].sample.text.empty() &&
            (readings[i].base == readings[j].base || baseStored.empty()) &&
            SameForSearch(readings[i].sample, readings[j].sample))
          same[i] = static_cast<int>(j);
    return same;
  };
  std::vector<AccurateCandidate> baseRanked;
  // The rankings of readings searched beside each other, by reading (`searchedBeside`).
  std::vector<std::vector<AccurateCandidate>> beside;
  std::vector<char> searchedBeside;
  if (run.Stopped()) {
    ParallelFor(aside.count, aside.task);
  } else if (source.others.empty()) {
    // The source's own reading (the first) is ranked at once, with the judging and the readings
    // beside its search: none of them needs another.
    baseRanked = RankCandidates(source.accurate, baseStored, ExactCandidateCount(source.accurate, run.TotalShow()),
                                run.options.weights, &aside, &run.control);
  } else {
    // A text of several ways in is searched once per reading: a few milliseconds each, none needing
    // another. They run beside each other, a thread each, with the judging's parts, rather than one
    // after another with each search split over the pool (whose sharing of so short a job costs
    // more processor time than it saves).
    readings = Readings(source);
    const std::vector<int> same = sameSearchAs();
    std::vector<size_t> searches;
    for (size_t i = 0; i < readings.size(); ++i)
      if (same[i] < 0 && (readings[i].base || !readings[i].sample.text.empty())) searches.push_back(i);
    beside.resize(readings.size());
    searchedBeside.assign(readings.size(), 0);
    ParallelFor(partCount + static_cast<int>(searches.size()), [&](int task) {
      if (task < partCount) {
        MakeJudgePart(source, asideParts[static_cast<size_t>(task)], judged);
        return;
      }
      const size_t i = searches[static_cast<size_t>(task - partCount)];
      const Reading& r = readings[i];
      beside[i] = RankCandidates(r.sample, r.base ? baseStored : std::vector<AccurateCandidate>{},
                                 ExactCandidateCount(r.sample, run.TotalShow()), run.options.weights, nullptr,
                                 &run.control);
      searchedBeside[i] = 1;
    });
    if (!readings.empty() && searchedBeside[0]) baseRanked = std::move(beside[0]);
  }
  const AsItStands as = CombineJudgeParts(source, judged);
  const int precision = run.Precision();
  std::vector<std::vector<Entry>> lists;
  const std::vector<int> sameAs = sameSearchAs();
  std::vector<std::vector<AccurateCandidate>> shared(readings.size());
  std::vector<bool> sharedLater(readings.size(), false);
  for (const int j : sameAs)
    if (j >= 0) sharedLater[static_cast<size_t>(j)] = true;
  // A stopped run still lists what the first reading's search scored.
  for (size_t i = 0; i < readings.size() && (i == 0 || !run.Stopped()); ++i) {
    const Reading& r = readings[i];
    std::vector<Entry> list;
    if (!r.sample.text.empty()) {
      if (!r.base) {
        Entry identity{IdentityCandidate(r.sample), static_cast<int>(i), 0, r.wholeUtf8};
        identity.cross = CrossScore(identity.c, r.sample);
        // The bare way in: Windows-1251 bytes shown through the way's page, the page misread once.
        identity.prior = PathPrior(WholePathSteps(r, identity.c, 0), KindOfPath(r, identity.c, 0), identity.c.known,
                                   r.sample);
        identity.merged = identity.cross + identity.prior;
        list.push_back(identity);
      }
      const std::vector<AccurateCandidate> stored = r.base ? baseStored : std::vector<AccurateCandidate>{};
      const bool searched = !searchedBeside.empty() && searchedBeside[i];
      if (i > 0 && sameAs[i] < 0 && !searched) run.control.progress.store(0.0);  // each reading runs the whole search
      std::vector<AccurateCandidate> ranked =
          r.base          ? std::move(baseRanked)
          : sameAs[i] >= 0 ? shared[static_cast<size_t>(sameAs[i])]
          : searched       ? std::move(beside[i])
                          : RankCandidates(r.sample, stored, ExactCandidateCount(r.sample, run.TotalShow()),
                                           run.options.weights, nullptr, &run.control);
      if (sharedLater[i]) shared[i] = ranked;
      // Only a search that ran to its end knows the runner-up.
      const bool vouch =
          !run.Stopped() && ClearBestByLetters(r.sample, ranked, static_cast<int>(stored.size()), precision);
      for (size_t k = 0; k < ranked.size(); ++k) {
        if (ranked[k].count + r.prefixCount > kMaxFilters) continue;
        if (r.strayLeads && !KeepsLeads(ranked[k])) continue;
        Entry e{std::move(ranked[k]), static_cast<int>(i), 0, vouch && k == 0};
        e.cross = CrossScore(e.c, r.sample);
        // A stored scheme counts as one step: its user met that path before.
        const int steps = e.c.order < static_cast<int>(stored.size()) ? 1 : e.c.count;
        e.prior = PathPrior(WholePathSteps(r, e.c, steps), KindOfPath(r, e.c, steps), e.c.known, r.sample);
        e.merged = e.cross + e.prior;
        list.push_back(std::move(e));
      }
      // The identity goes where its cross score and prior put it among the reading's own order.
      if (!r.base && list.size() > 1) {
        Entry identity = std::move(list.front());
        list.erase(list.begin());
        size_t at = 0;
        while (at < list.size() && list[at].merged > identity.merged) ++at;
        list.insert(list.begin() + static_cast<long>(at), std::move(identity));
      }
      // The likeliest paths of a byte file, its bytes read as another page, are always weighed, also
      // where the search's ranking left them out ("$5 · Да" in KOI8-R: its own table shows "·" as "ћ",
      // the published one as it is); and so are they for a text shown through Windows-1251, whose
      // bytes are those of the file ("сравнивать первые Н символов" in KOI8-R: the lone "Н"), or
      // for the bytes "uw" gives back of a text once more read as Windows-1251.
      if ((r.base || r.prefix == "uw ") && !run.Stopped()) {
        for (int id = 0; id < kByteTableCount; ++id) {
          AccurateCandidate one;
          one.slots[0] = id;
          one.count = 1;
          if (!ReadsBytesAsPage(one)) continue;
          // Either table of a page (its own, "kw"; the published one, "rc") listed is enough: the
          // ranking leaves out the one that differs only in signs; and so is a stored scheme or a
          // chain that reads the text as the table does.
          const unsigned char* table = HighTableOf(id);
          const bool listed = std::any_of(list.begin(), list.end(), [&](const Entry& e) {
            if (e.c.count == 1 && ReadsBytesAsPage(e.c) && SamePageOfBytes(e.c.slots[0], id)) return true;
            // Byte by byte: most chains differ from the table at the first bytes already.
            return std::all_of(r.sample.highBytes.begin(), r.sample.highBytes.end(), [&](uint8_t b) {
              return ComposedByte(e.c.slots, e.c.count, b) == table[b - 0x80];
            });
          });
          if (listed || (r.strayLeads && !KeepsLeads(one))) continue;
          Entry page{SingleTableCandidate(r.sample, id), static_cast<int>(i), 0, false};
          page.cross = CrossScore(page.c, r.sample);
          page.prior = PathPrior(WholePathSteps(r, page.c, 1), KindOfPath(r, page.c, 1), page.c.known, r.sample);
          page.merged = page.cross + page.prior;
          size_t at = 0;
          while (at < list.size() && list[at].merged >= page.merged) ++at;
          list.insert(list.begin() + static_cast<long>(at), std::move(page));
        }
      }
    }
    // A reading of UTF-8 throughout comes before the others; its own order stays.
    if (r.wholeUtf8)
      for (Entry& e : list) e.merged += kWholeUtf8Lead;
    lists.push_back(std::move(list));
  }
  std::vector<Entry> merged = Merge(lists);
  std::u32string firstReading;
  ListEntries(source, run, merged, readings, as, MinKnownShare(precision), firstReading);
  if (run.found == 0 && !run.Stopped() && VerdictWithoutRepair(as) == RunVerdict::Hopeless)
    ListCleanPageReading(source, run, readings, as, precision);
  if (!run.Stopped() || run.found == 0) ListMisreading(source, run, firstReading);
  run.verdict = run.found > 0 ? RunVerdict::Repaired : VerdictWithoutRepair(as);
  // A UTF-8 text that no reading repairs, whose only damage is a Serbian or Macedonian capital at the
  // start of a name ("Островот на Џонстон"), stands as written: no page's misreading gave it.
  if (run.verdict == RunVerdict::Hopeless && as.ownCapitalsOnly && !run.Stopped())
    run.verdict = RunVerdict::CorrectAsItStands;
}

}  // namespace

double MinKnownShare(int precision) { return kMinKnownShare[ClampPrecision(precision)]; }

void AccurateDetection(const PreparedSource& source, RunState& run, SchemeSource* schemes) {
  InitDetectionTables();
  if (source.accurate.hasHighBytes) {
    RunReadings(source, run, schemes);  // a stopped run still ranks and lists what it scored
  } else {
    ListMisreading(source, run, std::u32string());  // no Cyrillic to read, but maybe a misread text of another script
    run.verdict = run.found > 0 ? RunVerdict::Repaired : RunVerdict::NothingToRepair;
  }
}

RunVerdict VerdictAsItStands(const PreparedSource& source) { return VerdictWithoutRepair(JudgeAsItStands(source)); }

RunVerdict FaithfulVerdict(const PreparedSource& source, int found) {
  const AsItStands as = JudgeAsItStands(source);
  if (DetectionPossible(source, false) && found > 0 && !as.latin) return RunVerdict::Repaired;
  return VerdictWithoutRepair(as);
}
