#include "engine/recode/misread_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "engine/accurate/text_evidence.h"
#include "engine/recode/lost_bytes_model.h"
#include "engine/pages/unicode_pages.h"
#include "engine/pages/utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

const MisreadPage kPages[] = {
#include "engine/model/mojibake_pages.inc"
};
constexpr size_t kPageCount = sizeof kPages / sizeof kPages[0];
// The pages UTF-8 is read through (all but the last, DOS 866, which is only a page text is written in).
constexpr size_t kThroughPages = kPageCount - 1;
// 8-bit Cyrillic text shown through a page of another script: DOS 866 by the console pages, Windows-1251
// by the Central European, Mac and console pages (a file of Windows-1251 opened as Windows-1250).
struct ShownPage {
  const char* shownBy;
  const char* written;
};
constexpr ShownPage kShownPages[] = {{"ibm437", "ibm866"},       {"ibm850", "ibm866"},
                                     {"windows-1250", "windows-1251"}, {"iso-8859-2", "windows-1251"},
                                     {"macintosh", "windows-1251"},    {"ibm437", "windows-1251"},
                                     {"ibm850", "windows-1251"}};

size_t IndexOf(const MisreadPage* page) { return static_cast<size_t>(page - kPages); }

// The byte of a character in a page; a C1 control stands for the byte of its number where the page
// leaves that byte undefined (as Windows reads it). -1: the page lacks it.
int ByteIn(const MisreadPage* page, char32_t c) {
  static const std::array<std::unordered_map<char32_t, unsigned char>, kPageCount> bytes = [] {
    std::array<std::unordered_map<char32_t, unsigned char>, kPageCount> out;
    for (size_t p = 0; p < kPageCount; ++p)
      for (int b = 0x80; b <= 0xFF; ++b) {
        const char32_t u = kPages[p].upper[b - 0x80];
        out[p][u == kReplacement ? static_cast<char32_t>(b) : u] = static_cast<unsigned char>(b);
      }
    return out;
  }();
  if (c < 0x80) return static_cast<int>(c);
  const auto& map = bytes[IndexOf(page)];
  const auto it = map.find(c);
  if (it == map.end() || (c >= 0xA0 && c <= 0xFF && page->upper[c - 0x80] == kReplacement && it->second == c))
    return -1;
  return it->second;
}

// Code points no text writes: unassigned, private use, surrogates. A word whose bytes make one of them
// is no misreading undone ("Òåìà" is "Тема" read as Windows-1252; through Mac Roman its bytes are the
// sequence of an unassigned code point of plane 4).
constexpr char32_t kUnwritten[][2] = {
#include "engine/model/unwritten_code_points.inc"
};
bool IsUnwritten(char32_t c) {
  const auto* it = std::upper_bound(std::begin(kUnwritten), std::end(kUnwritten), c,
                                    [](char32_t v, const char32_t (&r)[2]) { return v < r[0]; });
  return it != std::begin(kUnwritten) && c <= (*(it - 1))[1];
}

bool Undefined(const MisreadPage* page, int b) { return b >= 0x80 && page->upper[b - 0x80] == kReplacement; }

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The length of the sequence `lead` begins; 0 for ASCII and for a byte that leads none.
int SequenceLength(unsigned char lead) { return lead < 0x80 ? 0 : Utf8LeadOf(lead).length; }

// Signs above ASCII that texts write: punctuation, currency, letterlike signs, arrows, shapes.
bool IsWrittenSign(char32_t c) {
  return (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) || (c >= 0x20A0 && c <= 0x20BF) ||
         (c >= 0x2100 && c <= 0x214F) || (c >= 0x2190 && c <= 0x26FF);
}
constexpr char32_t kOpeningQuote = 0x201C, kClosingQuote = 0x201D;

// Marks that right-to-left and joined scripts write between their letters: the joiners and direction
// marks (Persian writes U+200C inside words, Arabic and Hebrew strings U+200F beside Latin ones).
bool IsWrittenMark(char32_t c) { return c >= 0x200C && c <= 0x200F; }
// The ideographic punctuation and full-width signs East Asian text writes ("、" is E3 80 81).
bool IsEastAsianSign(char32_t c) { return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF65); }

bool IsHebrewFinal(char32_t c) { return c == 0x5DA || c == 0x5DD || c == 0x5DF || c == 0x5E3 || c == 0x5E5; }
bool IsHebrewLetter(char32_t c) { return c >= 0x5D0 && c <= 0x5EA; }

// Of the Hebrew letters a lost byte could have made, the likeliest where nothing else tells: the one
// final form at a word's end, the one other letter at its start (U+FFFD where none, or no Hebrew).
char32_t HebrewGuess(const std::vector<char32_t>& letters, bool atEnd) {
  char32_t guess = 0xFFFD;
  int found = 0, finals = 0;
  for (char32_t c : letters) {
    finals += IsHebrewFinal(c);
    if (IsHebrewLetter(c) && IsHebrewFinal(c) == atEnd) guess = c, ++found;
  }
  return finals > 0 && found == 1 ? guess : 0xFFFD;
}

// Hebrew written backwards (in the order it shows, as old files and some programs keep it): more of
// its words start with a final letter than end with one.
bool HebrewBackwards(std::u32string_view text) {
  int first = 0, last = 0;
  for (size_t i = 0; i < text.size();) {
    if (!IsHebrewLetter(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsHebrewLetter(text[end])) ++end;
    if (end - i > 1) first += IsHebrewFinal(text[i]), last += IsHebrewFinal(text[end - 1]);
    i = end;
  }
  return first >= 2 && first > last;
}

// A word as its marks are counted: without U+FFFD (a lost byte, no mark of a misreading), and the
// digits of Arabic script as the digits they are ("۱۰×۱۱" is a product, not a sign between letters).
std::u32string WithoutReplacements(const std::u32string& s) {
  std::u32string out;
  for (char32_t c : s)
    if (c != kReplacement) out.push_back(ArabicDigitAsAscii(c));
  return out;
}

// Signs above ASCII in one word that vouch for a reading of DOS 866 where it gives letters throughout.
constexpr int kGluedSigns = 3;

// A byte of the written word: a byte, or a place where the page lost one (-1).
constexpr int kLostByte = -1;

bool UndoWord(std::u32string_view word, const MisreadStep& step, std::u32string& out, LostLetters& lost,
              bool& evidence, int depth = 0, bool* clean = nullptr, bool quoteOpen = false,
              std::vector<LostPlace>* places = nullptr, bool leadsAlone = false);

// A word misread once more, through any page UTF-8 is read through (twice over, the same page or
// another: Windows-1252 then Windows-1251), which a step takes back with fewer marks.
bool MisreadAgain(std::u32string_view word, int marks) {
  std::u32string again;
  LostLetters ignored;
  bool vouches = false;
  for (size_t p = 0; p < kThroughPages; ++p) {
    if (UndoWord(word, {&kPages[p], nullptr}, again, ignored, vouches, 1) &&
        BrokenTokens(WithoutReplacements(again)) < marks)
      return true;
  }
  return false;
}

// The word with one step undone; false when the step does not take it back.
// The word comes back clean, or misread once more (twice over), which a step then takes back clean.
// `evidence`: the word vouches for the step (UTF-8 sequences, or a word with a misreading's marks that
// comes back as Cyrillic); other words of the text follow the words that do. `clean`: the word came
// back with no mark of a misreading, or misread once more. `quoteOpen`: a word before it opened a quote.
// `places`: where U+FFFD stands for a lost byte that could have made several characters, and which
// (in the word as it came back). `leadsAlone`: a word whose only sign is a lead that lost its one
// continuation byte is taken back too (the caller asks the letters beside it).
bool UndoWord(std::u32string_view word, const MisreadStep& step, std::u32string& out, LostLetters& lost,
              bool& evidence, int depth, bool* clean, bool quoteOpen, std::vector<LostPlace>* places,
              bool leadsAlone) {
  evidence = true;
  std::vector<int> bytes;
  bytes.reserve(word.size() + 2);
  for (size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    const int b = ByteIn(step.through, c);
    if (b >= 0) {
      bytes.push_back(b);
      continue;
    }
    if (c == kReplacement && !step.truly) {
      bytes.push_back(kLostByte);
      continue;
    }
    return false;
  }
  out.clear();
  LostLetters found;
  std::vector<LostPlace> wordPlaces;
  int cyrillic = 0, high = 0;  // of a DOS 866 word's characters above ASCII, the Cyrillic letters
  if (step.truly) {
    // No UTF-8 to vouch for it: only a word that shows a misreading's marks does.
    evidence = BrokenTokens(word) > 0;
    for (int b : bytes) {
      const char32_t c = b < 0x80 ? static_cast<char32_t>(b) : step.truly->upper[b - 0x80];
      if (c == kReplacement) return false;
      cyrillic += ScriptOf(c) == Script::Cyrillic;
      high += c >= 0x80;
      out.push_back(c);
    }
    // A word of no letter that comes back as signs texts write ("Ťreport.pdfť" is "«report.pdf»"
    // shown by ISO 8859-2) follows the words that vouch for the step.
    if (cyrillic == 0) {
      const bool signs = high > 0 && std::all_of(out.begin(), out.end(), [](char32_t c) {
        return c < 0x80 || c == 0xAB || c == 0xBB || IsWrittenSign(c);
      });
      if (!signs) return false;
      evidence = false;
      if (clean) *clean = false;
      return true;
    }
    // Signs glued to one another that come back as a word of letters ("»«¼¿½¬á" is "помилка").
    int signs = 0;
    for (char32_t c : word) signs += c >= 0x80 && ScriptOf(c) == Script::None;
    evidence = evidence || (signs >= kGluedSigns && cyrillic == static_cast<int>(out.size()));
  } else {
    int above = 0;
    // Every lost byte's place holds "?" or U+FFFD, or it was dropped from a longer sequence whose lead
    // and a continuation byte still stand ("â€" of "”"): a lead alone ("Ã") is a letter of its own.
    bool markedLoss = true;
    for (size_t i = 0; i < bytes.size();) {
      const int b = bytes[i];
      if (b >= 0 && b < 0x80) {
        out.push_back(static_cast<char32_t>(b));
        ++i;
        continue;
      }
      const int n = b < 0 ? 0 : SequenceLength(static_cast<unsigned char>(b));
      if (n == 0) return false;
      // The continuation bytes; a lost one is marked, or missing ("?" or nothing in its place).
      unsigned char seq[4] = {static_cast<unsigned char>(b), 0, 0, 0};
      int lostAt = -1, alsoLostAt = -1;  // a sequence of three or four bytes may lose two, both marked
      bool marked = false;  // the lost byte's place holds "?" or U+FFFD
      size_t j = i + 1;
      for (int k = 1; k < n; ++k) {
        if (j < bytes.size() && bytes[j] >= 0x80 && bytes[j] <= 0xBF) {
          seq[k] = static_cast<unsigned char>(bytes[j++]);
        } else if ((lostAt < 0 || (marked && alsoLostAt < 0)) && j < bytes.size() &&
                   (bytes[j] == kLostByte || bytes[j] == '?')) {
          (lostAt < 0 ? lostAt : alsoLostAt) = k;
          marked = true, ++j;
        } else if (lostAt < 0 && k == n - 1 && (j >= bytes.size() || bytes[j] < 0x80 || SequenceLength(static_cast<unsigned char>(bytes[j])))) {
          lostAt = k;  // dropped: the next character starts here
        } else {
          return false;
        }
      }
      char32_t c = 0;
      if (lostAt < 0) {
        if (DecodeUtf8(seq, static_cast<size_t>(n), c) != n || IsUnwritten(c)) return false;
      } else {
        // The characters the lost byte could have made: letters of a script and the signs texts
        // write; where the word's letters end (at its end, or before a sign of ASCII: "עולם,") a
        // final letter of Hebrew over its other forms; a closing quote where one was opened before it.
        const bool atEnd = j >= bytes.size() || (bytes[j] >= 0 && bytes[j] < 0x80 && !std::isalnum(bytes[j]));
        // A dropped byte of a longer sequence may have stood before any of the bytes that came.
        std::vector<char32_t> letters;
        std::vector<unsigned char> lostBytes;
        for (int u = 0x80; u <= 0xBF; ++u)
          if (Undefined(step.through, u)) lostBytes.push_back(static_cast<unsigned char>(u));
        const size_t second = alsoLostAt < 0 ? 1 : lostBytes.size();
        for (int at = marked ? lostAt : 1; at <= lostAt; ++at) {
          unsigned char tried[4] = {seq[0], 0, 0, 0};
          for (int k = 1, from = 1; k < n; ++k)
            if (k != at) tried[k] = marked ? seq[k] : seq[from++];
          for (size_t x = 0; x < lostBytes.size() * second; ++x) {
            tried[at] = lostBytes[x % lostBytes.size()];
            if (alsoLostAt >= 0) tried[alsoLostAt] = lostBytes[x / lostBytes.size()];
            char32_t t = 0;
            if (DecodeUtf8(tried, static_cast<size_t>(n), t) == n &&
                (ScriptOf(t) != Script::None || IsWrittenSign(t) || IsWrittenMark(t) || IsEastAsianSign(t)) &&
                std::find(letters.begin(), letters.end(), t) == letters.end())
              letters.push_back(t);
          }
        }
        // A final letter of Hebrew stands at a word's end, or at its start where the text runs
        // backwards (UndoSteps tells which); where the letters beside it do not tell, a word's end is
        // likeliest its final form, its start the other.
        const bool atStart = out.empty() || (out.back() < 0x80 && !std::isalnum(static_cast<int>(out.back())));
        char32_t unsure = kReplacement;
        if (!atEnd && !atStart) std::erase_if(letters, IsHebrewFinal);
        else unsure = HebrewGuess(letters, atEnd);
        const bool opened = quoteOpen || out.find(kOpeningQuote) != std::u32string::npos;
        if (letters.size() > 1 && opened && std::find(letters.begin(), letters.end(), kClosingQuote) != letters.end())
          letters = {kClosingQuote};
        // Where the characters do not tell, U+FFFD stands in the place, of a dropped byte too (never a
        // silent drop; a word whose only sequences lost a dropped byte is not taken back, below).
        c = letters.size() == 1 ? letters[0] : kReplacement;
        if (letters.size() > 1) wordPlaces.push_back({out.size(), std::move(letters), unsure});
        markedLoss = markedLoss && (marked || n > 2);
        ++(c == kReplacement ? found.unknown : found.guessed);
      }
      out.push_back(c);
      above += lostAt < 0;  // a guessed letter is no evidence
      i = j;
    }
    // Only letters a page lost: the word follows the words that vouch for the step, where the loss is
    // marked ("Ä?", "Д?") or the sequence kept more than its lead ("â€"); a lead alone is no sign of a
    // misreading.
    if (above == 0 && (found.guessed + found.unknown == 0 || (!markedLoss && !leadsAlone))) return false;
    evidence = above > 0;
  }
  // Clean, or at least with fewer marks than before ("showauto”-t." keeps a sign between letters).
  const int marks = BrokenTokens(WithoutReplacements(out));
  const bool again = marks != 0 && depth == 0 && !step.truly && MisreadAgain(out, marks);
  if (marks != 0 && marks > BrokenTokens(word) && !again && !(!step.truly && OneScriptOfItsOwn(out))) return false;
  // A DOS 866 word is clean when it is mostly letters ("ÃƒÂ¨" is no word "╟Я╢∙").
  if (clean) *clean = (marks == 0 || again) && (!step.truly || 2 * cyrillic > high);
  if (places) *places = std::move(wordPlaces);
  lost.guessed += found.guessed;
  lost.unknown += found.unknown;
  return true;
}

// What one step over a text took back.
struct StepCounts {
  int words = 0;      // words that vouch for the step
  int clean = 0;      // of them, words that came back with no mark of a misreading
  int high = 0;       // words holding a character above ASCII
  int changed = 0;    // words the step took back
};

// One step over a text: each word it takes back (every byte above ASCII of it in a UTF-8 sequence
// again, or of a DOS 866 letter), the rest as it stands.
// Of the text around a word, the characters on each side that weigh the languages of its letters.
constexpr size_t kAroundWord = 200;

// Whether the letters beside a word's places tell each, in a word the languages write, with the text
// before it (`before`, as it came back) and after it around.
bool LeadsAloneTell(std::u32string_view before, std::u32string_view word, std::u32string_view after,
                    std::vector<LostPlace> places) {
  const std::u32string_view head = before.substr(before.size() - std::min(before.size(), kAroundWord));
  std::u32string around(head);
  around += word;
  around += after.substr(0, std::min(after.size(), kAroundWord));
  for (LostPlace& place : places) place.at += head.size();
  return LostLettersTellWords(around, places);
}

// `places`: where U+FFFD stands for a lost byte that could have made several characters.
// `leadsAlone`: a word whose only sign is a lead that lost its one continuation byte ("poÄet",
// "Ãndice") is taken back where the letters beside each place tell it, in a word the languages write
// (a lead alone is a letter of its own: "Äpfel" stands).
std::u32string UndoStep(std::u32string_view text, const MisreadStep& step, StepCounts& counts, LostLetters& lost,
                        std::vector<LostPlace>* places = nullptr, bool leadsAlone = false) {
  std::u32string out;
  out.reserve(text.size());
  std::u32string undone;
  counts = StepCounts{};
  bool quoteOpen = false;
  for (size_t i = 0; i < text.size();) {
    if (IsBlank(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    const std::u32string_view word = text.substr(i, end - i);
    bool high = false;
    for (char32_t c : word) high = high || c >= 0x80;
    LostLetters wordLost;
    bool evidence = false, clean = false;
    counts.high += high;
    std::vector<LostPlace> wordPlaces;
    if (high && UndoWord(word, step, undone, wordLost, evidence, 0, &clean, quoteOpen, places ? &wordPlaces : nullptr)) {
      for (LostPlace& place : wordPlaces) {
        place.at += out.size();
        places->push_back(std::move(place));
      }
      out += undone;
      quoteOpen = quoteOpen || undone.find(kOpeningQuote) != std::u32string::npos;
      counts.words += evidence;
      counts.clean += evidence && clean;
      ++counts.changed;
      lost.guessed += wordLost.guessed;
      lost.unknown += wordLost.unknown;
    } else if (high && leadsAlone && places && !step.truly && (wordLost = LostLetters{}, wordPlaces.clear(), true) &&
               UndoWord(word, step, undone, wordLost, evidence, 0, nullptr, quoteOpen, &wordPlaces, true) &&
               !wordPlaces.empty() && wordLost.guessed == 0 &&
               wordLost.unknown == static_cast<int>(wordPlaces.size()) && LeadsAloneTell(out, undone, text.substr(end), wordPlaces)) {
      for (LostPlace& place : wordPlaces) {
        place.at += out.size();
        places->push_back(std::move(place));
      }
      out += undone;
      lost.unknown += wordLost.unknown;
    } else {
      out += word;
    }
    i = end;
  }
  return out;
}

std::vector<MisreadStep> CandidateSteps() {
  std::vector<MisreadStep> out;
  for (size_t p = 0; p < kThroughPages; ++p) out.push_back({&kPages[p], nullptr});
  for (const ShownPage& p : kShownPages) out.push_back({MisreadPageNamed(p.shownBy), MisreadPageNamed(p.written)});
  return out;
}

// Between steps that take back as many words (ISO 8859-2 and Windows-1250 differ in a few letters
// only), the one whose letters Europe's languages write: the letters of one language's alphabet (of
// the language whose small words of ASCII the text writes, where they tell), and of them the ones
// written more often.
struct LatinLanguage {
  const char32_t* letters;
  const char* words;  // small words of ASCII letters only, each between blanks
};
const LatinLanguage kLatinLanguages[] = {
    {U"äöüßÄÖÜ", " der die das und ist nicht mit den von zu ein eine auf sich dem des im wird "},  // German
    {U"åäöéÅÄÖ", " och att det som en ett den till av med inte har kan om du "},                 // Swedish
    {U"æøåéÆØÅ", " og at det som en til af av med er ikke har kan om den du "},                      // Danish, Norwegian
    {U"àâæçéèêëîïôœùûüÿÀÂÇÉÈÊÎÔ", " le les et est des une du pour pas que dans sur avec ne "},  // French
    {U"áéíñóúü¿¡ÁÉÍÑÓÚ", " el los las que en del por con una para no se es al "},          // Spanish
    {U"àèéìíîòóùÀÈÉÌÒÙ", " il di che per non con una gli del della sono un "},             // Italian
    {U"áâãàçéêíóôõúÁÂÃÀÇÉÊÍÓÔÕÚ", " os que de do da em um uma para com ao dos das se "},    // Portuguese
    {U"àçèéíïòóúüÀÇÈÉÍÒÓÚ", " els les que per amb una del es "},                          // Catalan
    {U"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ", " nie na do to jest czy lub oraz po od "},                    // Polish
    {U"áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ", " je se na ze to pro jako ale nebo jsou "},       // Czech
    {U"áäčďéíĺľňóôŕšťúýžÁČĎÉÍĽŇÓŠŤÚÝŽ", " je sa na to pre ako ale alebo sú "},          // Slovak
    {U"áéíóöőúüűÁÉÍÓÖŐÚÜŰ", " az egy nem hogy van meg ki be "},                          // Hungarian
    {U"ăâîșşțţĂÂÎȘŞȚŢ", " si de la cu nu un pe este sau "},                              // Romanian
    {U"çğıöşüÇĞİÖŞÜ", " ve bir bu da ile olarak "},                                     // Turkish
    {U"čćđšžČĆĐŠŽ", " je na se da za ne su ili "},                                      // Croatian, Bosnian, Slovenian
    {U"áðéíóúýþæöÁÐÉÍÓÚÝÞÆÖ", " og er ekki "},                                         // Icelandic
    {U"äõöüšžÄÕÖÜŠŽ", " ja on ei see et "},                                            // Estonian
    {U"āčēģīķļņšūžĀČĒĢĪĶĻŅŠŪŽ", " un ir ar no par "},                                   // Latvian
    {U"ąčęėįšųūžĄČĘĖĮŠŲŪŽ", " ir yra su kad ne "},                                     // Lithuanian
};
constexpr size_t kLatinLanguageCount = sizeof kLatinLanguages / sizeof kLatinLanguages[0];
// The log-likelihood by which the letter pairs must tell two readings apart.
constexpr double kPairsTell = 2.0;
// Letters most languages that have them write often; a reading of them is likelier than of the rest.
constexpr std::u32string_view kFrequent = U"éáóíüöäèàçãñúâêôøł";

bool IsLatinLetterAbove(char32_t c) { return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7; }

// Two readings that differ only in Latin letters above ASCII, one for one.
bool OnlyAccentsDiffer(std::u32string_view a, std::u32string_view b) {
  if (a.size() != b.size() || a == b) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !(IsLatinLetterAbove(a[i]) && IsLatinLetterAbove(b[i]))) return false;
  return true;
}

// The languages whose small words a text writes most (all when none of them, or several alike).
std::vector<size_t> LanguagesOfWords(std::u32string_view text) {
  int hits[kLatinLanguageCount] = {};
  for (size_t i = 0; i < text.size();) {
    while (i < text.size() && !(text[i] < 0x80 && std::isalpha(static_cast<int>(text[i])))) ++i;
    size_t end = i;
    std::string word = " ";
    while (end < text.size() && text[end] < 0x80 && std::isalpha(static_cast<int>(text[end])))
      word.push_back(static_cast<char>(std::tolower(static_cast<int>(text[end++]))));
    // A word of ASCII letters only, between blanks or signs of ASCII.
    const bool whole = (i == 0 || text[i - 1] < 0x80) && (end == text.size() || text[end] < 0x80);
    if (end > i && whole && word.size() <= 6) {
      word.push_back(' ');
      for (size_t l = 0; l < kLatinLanguageCount; ++l) hits[l] += std::strstr(kLatinLanguages[l].words, word.c_str()) != nullptr;
    }
    i = end;
  }
  const int most = *std::max_element(std::begin(hits), std::end(hits));
  std::vector<size_t> out;
  for (size_t l = 0; l < kLatinLanguageCount; ++l)
    if (most == 0 || hits[l] == most) out.push_back(l);
  return out;
}

// How well a reading's accented Latin letters fit one language: the letters of the language that holds
// most of them, counted twice where frequent, less those it lacks; each once more (three at least)
// where that language is one of `languages` (whose small words the text writes) and holds them all.
constexpr int kWordsBonus = 3;
int LetterFit(std::u32string_view text, const std::vector<size_t>& languages) {
  std::u32string letters;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (!IsLatinLetterAbove(c)) continue;
    // "ñ" stands before a vowel; at a word's end it is a misreading ("piñ" for "più").
    if ((c == U'ñ' || c == U'Ñ') && (i + 1 >= text.size() || ScriptOf(text[i + 1]) == Script::None)) return -1;
    letters.push_back(c);
  }
  if (letters.empty()) return 0;
  int best = -1;
  for (size_t l = 0; l < kLatinLanguageCount; ++l) {
    const std::u32string_view a(kLatinLanguages[l].letters);
    int fit = 0, lacks = 0;
    for (char32_t c : letters) {
      if (a.find(c) == std::u32string_view::npos) ++lacks;
      else fit += 1 + (kFrequent.find(c) != std::u32string_view::npos);
    }
    const bool spoken = std::find(languages.begin(), languages.end(), l) != languages.end();
    const int bonus = std::max(kWordsBonus, static_cast<int>(letters.size()));
    best = std::max(best, fit - lacks + (spoken && lacks == 0 ? bonus : 0));
  }
  return best;
}

}  // namespace

char32_t ArabicDigitAsAscii(char32_t c) {
  if (c >= 0x660 && c <= 0x669) return U'0' + (c - 0x660);
  if (c >= 0x6F0 && c <= 0x6F9) return U'0' + (c - 0x6F0);
  return c;
}

bool OneScriptOfItsOwn(std::u32string_view word) {
  int letters = 0;
  for (char32_t c : word) {
    if (c < 0x80) continue;
    if (ScriptOf(c) != Script::Other) return false;
    ++letters;
  }
  return letters >= 2;
}

bool IsCommonAccentedLetter(char32_t c) {
  static const std::u32string kCommon =
      U"éáóíúüöäñçèàâêôîûëïßãõùìòčšžřěůýłąęśćńźżőűğışøæåÉÁÓÍÚÜÖÄÑÇÈÀ"
      U"ėįųūāēīķļņģșțăÎĂȘȚŞŠŽČ";  // of the Baltic languages, Romanian, and the capitals that begin words
  return kCommon.find(c) != std::u32string::npos;
}

const MisreadPage* MisreadPageNamed(std::string_view name) {
  for (const MisreadPage& p : kPages)
    if (name == p.name) return &p;
  return nullptr;
}

std::string StepsName(const std::vector<MisreadStep>& steps) {
  std::string out;
  for (const MisreadStep& s : steps) {
    if (!out.empty()) out += ',';
    out += std::string(s.through->name) + ">" + (s.truly ? s.truly->name : "utf-8");
  }
  return out;
}

bool ParseSteps(std::string_view name, std::vector<MisreadStep>& steps) {
  steps.clear();
  while (!name.empty()) {
    const size_t comma = name.find(',');
    const std::string_view step = name.substr(0, comma);
    name = comma == std::string_view::npos ? std::string_view() : name.substr(comma + 1);
    const size_t arrow = step.find('>');
    if (arrow == std::string_view::npos) return false;
    MisreadStep s;
    s.through = MisreadPageNamed(step.substr(0, arrow));
    const std::string_view truly = step.substr(arrow + 1);
    if (truly != "utf-8") {
      s.truly = MisreadPageNamed(truly);
      if (!s.truly) return false;
    }
    if (!s.through) return false;
    steps.push_back(s);
  }
  return !steps.empty();
}

std::u32string UndoSteps(std::u32string_view text, const std::vector<MisreadStep>& steps, int* words,
                         LostLetters* lost, bool tell) {
  std::u32string out(text);
  LostLetters counts;
  int taken = 0;
  StepCounts step;
  std::vector<LostPlace> places;
  for (size_t k = 0; k < steps.size(); ++k) {
    places.clear();
    out = UndoStep(out, steps[k], step, counts, k + 1 == steps.size() ? &places : nullptr, tell);
    taken = step.words;
  }
  // The last step's lost bytes: the letters beside them tell which they were. Hebrew written
  // backwards is read in its own order, a final letter's place at each word's start.
  if (!tell) places.clear();
  std::vector<char32_t> letters;
  if (!places.empty() && HebrewBackwards(out)) {
    const std::u32string reversed(out.rbegin(), out.rend());
    std::vector<LostPlace> turned = places;
    for (LostPlace& place : turned) {
      place.at = out.size() - 1 - place.at;
      const bool atEnd = place.at + 1 >= reversed.size() || !IsHebrewLetter(reversed[place.at + 1]);
      const bool atStart = place.at == 0 || !IsHebrewLetter(reversed[place.at - 1]);
      if (atEnd != atStart) place.unsure = HebrewGuess(place.candidates, atEnd);
    }
    letters = LostLettersOf(reversed, turned);
  } else {
    letters = LostLettersOf(out, places);
  }
  for (size_t k = 0; k < places.size(); ++k) {
    if (letters[k] == kReplacement) continue;
    out[places[k].at] = letters[k];
    --counts.unknown;
    ++counts.guessed;
  }
  if (words) *words = taken;
  if (lost) *lost = counts;
  return out;
}

std::vector<MisreadStep> FindMisreading(std::u32string_view text) {
  std::vector<MisreadStep> steps;
  std::u32string current(text);
  static const std::vector<MisreadStep> candidates = CandidateSteps();
  // Twice over, most words the first step took back are misread still.
  int first = 0;
  const std::vector<size_t> languages = LanguagesOfWords(text);
  for (int round = 0; round < 2; ++round) {
    StepCounts best;
    int bestFit = 0;
    MisreadStep bestStep;
    std::u32string bestText;
    for (const MisreadStep& s : candidates) {
      // DOS 866 is a page text is written in, not one UTF-8 is read through again.
      if (s.truly && round > 0) continue;
      StepCounts counts;
      LostLetters lost;
      std::vector<LostPlace> places;
      std::u32string undone = UndoStep(current, s, counts, lost, &places);
      // DOS 866 has no UTF-8 to vouch for it: most words above ASCII must come back as Cyrillic.
      if (s.truly && 2 * counts.changed < counts.high) continue;
      // Words whose only sign is a lost byte, "?" or U+FFFD after a lead ("Ã?rabe"), vouch for the
      // step where each lost one letter that the letters beside it tell, in a word the languages write.
      if (round == 0 && !s.truly && counts.words == 0 && counts.changed > 0 && counts.changed == static_cast<int>(places.size()) &&
          lost.unknown == counts.changed && LostLettersTellWords(undone, places))
        counts.words = counts.clean = counts.changed;
      if (counts.words <= (round == 0 ? 0 : (first + 1) / 2 - 1)) continue;
      // Words that come back clean first, then words; between those alike, the letters that fit: the
      // accented letters beside the letters around them, where the languages' letter pairs tell the
      // readings apart ("groß", not "groü"), else the letters of the language the small words name.
      bool fits = false;
      if (!bestText.empty() && counts.clean == best.clean && counts.words == best.words) {
        const double byPairs = OnlyAccentsDiffer(undone, bestText) ? AccentedLettersFit(undone) - AccentedLettersFit(bestText) : 0;
        fits = std::abs(byPairs) >= kPairsTell ? byPairs > 0 : LetterFit(undone, languages) > bestFit;
        // Of two pages that may have shown an 8-bit text, the one that takes back more words ("«»" of
        // Windows-1251 are "Ťť" in ISO 8859-2, but "Ť" is no byte of them in Windows-1250), then the
        // one that gives more letters ("оновленої" in Windows-1251, not "оновлено┐" in DOS 866).
        if (s.truly && bestStep.truly) {
          const int letters = CountScripts(undone).cyrillic, bestLetters = CountScripts(bestText).cyrillic;
          fits = counts.changed > best.changed || (counts.changed == best.changed && letters > bestLetters);
        }
      }
      if (bestText.empty() || counts.clean > best.clean ||
          (counts.clean == best.clean && (counts.words > best.words || (counts.words == best.words && fits)))) {
        best = counts, bestStep = s, bestText = std::move(undone);
        bestFit = LetterFit(bestText, languages);
      }
    }
    if (bestText.empty()) break;
    if (round == 0) first = best.words;
    steps.push_back(bestStep);
    if (bestStep.truly) break;
    current = std::move(bestText);
  }
  return steps;
}
