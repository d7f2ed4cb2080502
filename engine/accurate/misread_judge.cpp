#include "engine/accurate/misread_judge.h"

#include "engine/accurate/ngram.h"
#include "engine/accurate/symbols.h"
#include "engine/accurate/text_evidence.h"
#include "engine/accurate/word_forms.h"
#include "engine/pages/unicode_pages.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kNoBreakSpace = 0xA0;
// UTF-8 sequences a reading gives back that vouch for it where the position-by-position judgement
// cannot (signs alone show no broken word).
constexpr size_t kVouchingSequences = 2;
// Cyrillic letters of the shortest word the dictionary's word for a text weighs against a reading.
constexpr int kShortWordLetters = 3;
// Cyrillic letters from which the dictionary judges a reading.
constexpr int kCyrillicToJudge = 4;
// Of the characters above ASCII, the share a reading must take back where it mends no broken word.
constexpr double kTakenBackShare = 0.9;
// DOS 866 shown by a console page: the letters a reading needs, and the mean log-likelihood of its
// letter pairs below which no Cyrillic language writes them (Russian, Ukrainian and Bulgarian text
// stays above -4.1 under the model of Russian; letters read through the wrong page fall near it, so
// this only keeps out what no language writes: the words' marks are the evidence).
constexpr int kDosLetters = 6;
constexpr double kDosPairMean = -4.5;

// A no-break space, and the ideographic and full-width signs East Asian text glues to its words.
bool PartsWords(char32_t c) {
  return c == kNoBreakSpace || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F) ||
         (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The runs between blanks.
std::vector<std::u32string_view> Words(std::u32string_view t) {
  std::vector<std::u32string_view> out;
  for (size_t i = 0; i < t.size();) {
    while (i < t.size() && IsBlank(t[i])) ++i;
    size_t end = i;
    while (end < t.size() && !IsBlank(t[end])) ++end;
    if (end > i) out.push_back(t.substr(i, end - i));
    i = end;
  }
  return out;
}

// Words that show a misreading's marks, but for words of a script of its own that UTF-8 gave back
// whole (whose spelling may be the text's own: Hebrew written backwards).
int BrokenBesideOwnScripts(std::u32string_view text) {
  int broken = 0;
  for (std::u32string_view word : Words(text))
    if (!OneScriptOfItsOwn(word)) broken += BrokenTokens(word);
  return broken;
}

// Of the characters above ASCII of a text, the share in words a reading changed (the reading keeps
// the blanks, so the words pair up).
double TakenBackShare(std::u32string_view standing, std::u32string_view reading) {
  const auto a = Words(standing), b = Words(reading);
  if (a.size() != b.size()) return 0;
  size_t high = 0, taken = 0;
  for (size_t w = 0; w < a.size(); ++w) {
    size_t h = 0;
    for (char32_t c : a[w]) h += c >= 0x80;
    high += h;
    if (a[w] != b[w]) taken += h;
  }
  return high ? static_cast<double>(taken) / static_cast<double>(high) : 0;
}

// The letter model's symbol of a Cyrillic letter; the letters of the other Cyrillic languages as the
// Russian letters they sound like. -1 for anything else.
int CyrillicSymbol(char32_t c) {
  switch (c) {
    case U'і': case U'ї': case U'ј': return U'и' - 0x430;
    case U'І': case U'Ї': case U'Ј': return kSymUpperFirst + (U'И' - 0x410);
    case U'є': return U'е' - 0x430;
    case U'Є': return kSymUpperFirst + (U'Е' - 0x410);
    case U'ґ': return U'г' - 0x430;
    case U'Ґ': return kSymUpperFirst + (U'Г' - 0x410);
    case U'ў': return U'у' - 0x430;
    case U'Ў': return kSymUpperFirst + (U'У' - 0x410);
    case U'ё': return kSymLowerYo;
    case U'Ё': return kSymUpperYo;
    default: break;
  }
  if (c >= 0x430 && c <= 0x44F) return static_cast<int>(c - 0x430);
  if (c >= 0x410 && c <= 0x42F) return kSymUpperFirst + static_cast<int>(c - 0x410);
  return -1;
}

// A reading of DOS 866 text shown by a console page: clean words of Cyrillic throughout, out of a
// text whose words showed the misreading's marks (see UndoSteps), in letter pairs a Cyrillic language
// writes.
bool DosReadingHolds(std::u32string_view standing, std::u32string_view reading, const std::vector<MisreadStep>& steps) {
  int vouching = 0;
  UndoSteps(standing, steps, &vouching);
  if (vouching == 0 || BrokenTokens(reading) > 0) return false;
  const ScriptCounts counts = CountScripts(reading);
  if (counts.cyrillic < kDosLetters || counts.cyrillic * 2 < counts.letters() - counts.latin) return false;
  if (KnownLetters(reading) * 2 >= static_cast<size_t>(counts.cyrillic)) return true;
  return CyrillicPairMean(reading) >= kDosPairMean;
}

// The misreading against the first line of the byte tables (the same stretch): false where the first
// line reads it as well.
bool BetterThanFirst(std::u32string_view reading, std::u32string_view first) {
  if (first == reading) return false;
  // Letters a page lost: the first line's dictionary tells them, or leaves U+FFFD where it cannot.
  if (first.size() == reading.size()) {
    bool onlyLost = true;
    for (size_t i = 0; i < reading.size() && onlyLost; ++i) onlyLost = first[i] == reading[i] || first[i] == kReplacement;
    if (onlyLost) return false;
  }
  // The reading that leaves fewer words broken, then fewer damaged, wins.
  const int broken = BrokenTokens(reading), firstBroken = BrokenTokens(first);
  if (broken != firstBroken) return broken < firstBroken;
  const int damaged = DamagedTokens(reading), firstDamaged = DamagedTokens(first);
  if (damaged != firstDamaged) return damaged < firstDamaged;
  // A first line of Cyrillic words the dictionary knows, every one of them.
  const ScriptCounts firstCounts = CountScripts(first);
  const bool firstKnownWhole = firstCounts.cyrillic >= kShortWordLetters &&
                               firstCounts.letters() == firstCounts.cyrillic &&
                               KnownLetters(first) == static_cast<size_t>(firstCounts.cyrillic);
  // UTF-8 bytes say exactly which letters they are: a reading of another Cyrillic language's letters
  // ("і", "ї", "ґ", "ў") stands against a first line that made Russian letters of them by a table
  // after the way in, unless the dictionary knows that line whole (Mac Cyrillic read as Windows-1251
  // before the UTF-8 misreadings: "ђуанда" is "Руанда").
  if (!firstKnownWhole && ReadsAsOtherCyrillicText(reading)) return true;
  // A reading of one or two characters of a script no text around them has, against a first line
  // whose words the dictionary knows ("Íåò" is "Нет" read as Windows-1252; its bytes through Mac
  // Roman make the Yi syllable "ꌘ"): so few sequences are no evidence against it.
  if (firstKnownWhole) {
    size_t high = 0;
    for (char32_t c : reading) high += c >= 0x80;
    if (high <= kVouchingSequences) return false;
  }
  // Alike in that: Russian is the dictionary's to judge; other scripts' letters it does not know. As
  // many known letters and the same length (a table changed letters after the way in: "і" to "ы"):
  // the characters as they came back stand.
  if (CountScripts(reading).cyrillic >= kCyrillicToJudge) {
    const size_t firstKnown = KnownLetters(first), known = KnownLetters(reading);
    if (firstKnown > known || (firstKnown == known && first.size() != reading.size())) return false;
  }
  return true;
}

}  // namespace

std::u32string_view WholeWords(std::u32string_view stretch, bool cut) {
  if (!cut) return stretch;
  size_t end = stretch.size();
  while (end > 0 && !IsBlank(stretch[end - 1])) --end;
  return end > 0 ? stretch.substr(0, end) : stretch;
}

size_t KnownLetters(std::u32string_view text) {
  size_t known = 0;
  std::string word;
  auto flush = [&] {
    if (word.size() >= 2 && WordFormClasses(reinterpret_cast<const unsigned char*>(word.data()), static_cast<int>(word.size())))
      known += word.size();
    word.clear();
  };
  for (char32_t c : text) {
    const int b = ByteOfChar(CodePage::Win1251, c);
    if (b >= 0xC0 || b == 0xA8 || b == 0xB8) word.push_back(static_cast<char>(b));
    else flush();
  }
  flush();
  return known;
}

double CyrillicPairMean(std::u32string_view text) {
  double sum = 0;
  int pairs = 0;
  int previous = -1;
  for (char32_t c : text) {
    const int s = CyrillicSymbol(c);
    if (s >= 0 && previous >= 0) {
      sum += g_pairLogP[previous][s];
      ++pairs;
    }
    previous = s;
  }
  return pairs ? sum / pairs : 0;
}

bool MisreadingRepairs(std::u32string_view standing, std::u32string_view reading, const std::vector<MisreadStep>& steps,
                       const std::u32string_view* first) {
  if (steps.empty() || reading == standing) return false;
  bool dos = false;
  for (const MisreadStep& s : steps) dos = dos || s.truly;
  // U+FFFD stands where a page lost a byte and the characters do not tell the letter: no mark of a
  // misreading left, but of the loss (the list counts them).
  // A no-break space given back parts words as a blank does, and so do the ideographic punctuation
  // and full-width signs that East Asian text glues to the words beside them ("interface，CLI）");
  // the digits of Arabic script count as digits.
  std::u32string judged;
  for (char32_t c : reading)
    if (c != kReplacement) judged.push_back(PartsWords(c) ? U' ' : ArabicDigitAsAscii(c));
  if (judged.size() == standing.size()) judged = reading;
  if (dos) {
    // No UTF-8 to vouch for it, and the console page's Greek letters ("Γ", "α", "π") are no text of
    // another script: the reading's own words must hold.
    if (!DosReadingHolds(standing, reading, steps)) return false;
  } else if (!WhyNoRepair(standing, judged, true).empty()) {
    // Signs alone show no broken word ("×©×œ×•×" is "שלום" read as Windows-1252), and a text of
    // Greek or Han misread through a console page shows Greek letters: UTF-8 sequences given back vouch
    // for the reading where it leaves no word broken, and either mends every broken word or takes
    // back almost every character above ASCII.
    // One sequence alone vouches only for a common accented letter ("ГЁ" is "è"; "3×£20" is a price).
    bool commonOnly = true;
    for (char32_t c : judged)
      if (c >= 0x80 && standing.find(c) == std::u32string_view::npos) commonOnly = commonOnly && IsCommonAccentedLetter(c);
    const bool enough =
        standing.size() >= reading.size() + kVouchingSequences || (standing.size() > reading.size() && commonOnly);
    const bool vouched = enough && BrokenBesideOwnScripts(judged) == 0 &&
                         (BrokenTokens(standing) > 0 || TakenBackShare(standing, reading) >= kTakenBackShare);
    if (!vouched) return false;
  }
  if (!first) return true;
  if (!BetterThanFirst(reading, *first)) return false;
  // Of Cyrillic, the first line's dictionary tells a lost letter better than the letters beside it
  // ("этой", not "стой"): the reading must win with U+FFFD in the places they told too.
  return CountScripts(reading).cyrillic < kCyrillicToJudge ||
         BetterThanFirst(UndoSteps(standing, steps, nullptr, nullptr, false), *first);
}
