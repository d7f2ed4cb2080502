#include "engine/accurate/text_evidence.h"

#include <pthread.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "engine/accurate/language.h"
#include "engine/accurate/word_forms.h"
#include "engine/pages/multibyte_pages.h"
#include "engine/pages/unicode_pages.h"

char32_t SmallCyrillic(char32_t c);
bool IsRareSign(char32_t c);

namespace {

bool InRange(char32_t c, char32_t from, char32_t to) { return c >= from && c <= to; }

bool IsQuote(char32_t c) {
  return c == 0xAB || c == 0xBB || (c >= 0x2018 && c <= 0x201F) || c == 0x2039 || c == 0x203A;
}

// Scripts of their own: no Cyrillic page holds their letters, so no misreading of Russian shows them.
bool IsOtherScriptLetter(char32_t c) {
  static constexpr char32_t kRanges[][2] = {
      {0x0530, 0x058F},   // Armenian
      {0x0591, 0x05F2},   // Hebrew
      {0x0620, 0x065F},   // Arabic letters and marks
      {0x066E, 0x06D3},   // Arabic letters
      {0x06D5, 0x06FF},   // Arabic, Persian and Urdu letters
      {0x0700, 0x08FF},   // Syriac, Thaana, N'Ko, Samaritan, Arabic supplements
      {0x0900, 0x0DFF},   // the Indic scripts, Sinhala
      {0x0E00, 0x0FFF},   // Thai, Lao, Tibetan
      {0x1000, 0x109F},   // Myanmar
      {0x10A0, 0x10FF},   // Georgian
      {0x1100, 0x11FF},   // Hangul jamo
      {0x1200, 0x139F},   // Ethiopic
      {0x13A0, 0x13FF},   // Cherokee
      {0x1400, 0x167F},   // Canadian syllabics
      {0x1780, 0x17FF},   // Khmer
      {0x1800, 0x18AF},   // Mongolian script
      {0x1C90, 0x1CBF},   // Georgian capitals
      {0x2D00, 0x2D2F},   // Georgian supplement
      {0x2E80, 0x2FDF},   // CJK radicals
      {0x3005, 0x3007},   // ideographic iteration and zero
      {0x3041, 0x30FA},   // Hiragana, Katakana
      {0x30FC, 0x30FF},
      {0x3105, 0x318F},   // Bopomofo, Hangul compatibility jamo
      {0x31A0, 0x31FF},
      {0x3400, 0x4DBF},   // CJK
      {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF},   // Yi
      {0xAC00, 0xD7AF},   // Hangul syllables
      {0xF900, 0xFAFF},   // CJK compatibility
      {0xFB1D, 0xFB4F},   // Hebrew presentation forms
      {0xFB50, 0xFDFF},   // Arabic presentation forms
      {0xFE70, 0xFEFC},
      {0xFF21, 0xFF3A},   // full-width Latin, as CJK text writes it
      {0xFF41, 0xFF5A},
      {0xFF66, 0xFFDC},   // half-width Kana and Hangul
      {0x20000, 0x3134F},  // CJK extensions
  };
  // The ranges ascend and do not overlap: the last that starts at or below c is the one to look at.
  const auto* after = std::upper_bound(std::begin(kRanges), std::end(kRanges), c,
                                       [](char32_t x, const char32_t (&r)[2]) { return x < r[0]; });
  return after != std::begin(kRanges) && c <= (*(after - 1))[1];
}

// Combining marks and joiners belong to the letter before them; a byte order mark to nothing.
bool IsMark(char32_t c) {
  return InRange(c, 0x0300, 0x036F) || InRange(c, 0x0483, 0x0489) || c == 0x200C || c == 0x200D || c == 0xFEFF ||
         InRange(c, 0xFE00, 0xFE0F) || InRange(c, 0x1AB0, 0x1AFF) || InRange(c, 0x1DC0, 0x1DFF);
}

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0xA0 || c == 0x1680 ||
         InRange(c, 0x2000, 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsDigit(char32_t c) { return InRange(c, '0', '9'); }

bool IsCurrency(char32_t c) {
  return c == '$' || InRange(c, 0xA2, 0xA5) || InRange(c, 0x20A0, 0x20CF) || c == 0x0192;
}

enum class Case { None, Upper, Lower };

Case CaseOf(char32_t c) {
  if (InRange(c, 'A', 'Z')) return Case::Upper;
  if (InRange(c, 'a', 'z')) return Case::Lower;
  if (InRange(c, 0xC0, 0xDE) && c != 0xD7) return Case::Upper;
  if (InRange(c, 0xDF, 0xFF) && c != 0xF7) return Case::Lower;
  if (InRange(c, 0x100, 0x137) || InRange(c, 0x14A, 0x177) || InRange(c, 0x1E00, 0x1EFF))
    return c % 2 == 0 ? Case::Upper : Case::Lower;
  if (InRange(c, 0x139, 0x148) || InRange(c, 0x179, 0x17E)) return c % 2 == 1 ? Case::Upper : Case::Lower;
  if (c == 0x178) return Case::Upper;
  if (c == 0x138 || c == 0x149 || c == 0x17F) return Case::Lower;
  if (c == 0x386 || InRange(c, 0x388, 0x38F) || InRange(c, 0x391, 0x3AB)) return Case::Upper;
  if (InRange(c, 0x3AC, 0x3CE)) return Case::Lower;
  if (InRange(c, 0x400, 0x42F)) return Case::Upper;
  if (InRange(c, 0x430, 0x45F)) return Case::Lower;
  if (InRange(c, 0x460, 0x481) || InRange(c, 0x48A, 0x4BF) || InRange(c, 0x4D0, 0x52F))
    return c % 2 == 0 ? Case::Upper : Case::Lower;
  if (c == 0x4C0) return Case::Upper;
  if (InRange(c, 0x4C1, 0x4CE)) return c % 2 == 1 ? Case::Upper : Case::Lower;
  if (c == 0x4CF) return Case::Lower;
  if (InRange(c, 0x531, 0x556)) return Case::Upper;  // Armenian
  if (InRange(c, 0x561, 0x587)) return Case::Lower;
  return Case::None;
}

bool IsRussianLetter(char32_t c) { return InRange(c, 0x410, 0x44F) || c == 0x401 || c == 0x451; }

// A Russian capital as its small letter; other characters as they are.
char32_t SmallRussian(char32_t c) {
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c == 0x401 ? 0x451 : c;
}

// Letters Russian has and Serbian and Macedonian lack: й щ ъ ы ь э ю я ё.
bool IsNotSerbian(char32_t c) {
  const char32_t s = SmallRussian(c);
  return s == 0x439 || (s >= 0x449 && s <= 0x44F) || s == 0x451;
}

// Letters Ukrainian lacks: ы э ъ ё.
bool IsNotUkrainian(char32_t c) {
  const char32_t s = SmallRussian(c);
  return s == 0x44B || s == 0x44D || s == 0x44A || s == 0x451;
}

// No Russian word starts with ъ, ы or ь.
bool StartsNoRussianWord(char32_t c) {
  const char32_t s = SmallRussian(c);
  return s == 0x44A || s == 0x44B || s == 0x44C;
}

// The letters of Serbian and Macedonian that Windows-1251 holds: what it shows of Mac Cyrillic's
// capitals ("Ѓорис" for "Борис", "Љак" for "Как").
bool IsSerbianLetter(char32_t c) {
  switch (c) {
    case 0x402: case 0x403: case 0x453: case 0x409: case 0x40A: case 0x40C: case 0x40B: case 0x40F:
    case 0x452: case 0x459: case 0x45A: case 0x45C: case 0x45B: case 0x45F: case 0x408: case 0x458:
    case 0x405: case 0x455:
      return true;
    default:
      return false;
  }
}

// Letters of Ukrainian that no other language here writes.
bool IsUkrainianLetter(char32_t c) {
  return c == 0x404 || c == 0x454 || c == 0x407 || c == 0x457 || c == 0x490 || c == 0x491;
}

// The letters of Windows-1251's upper half that are no Russian letters: after "Р" or "С" they are the
// second byte of a UTF-8 sequence read as Windows-1251 ("РЇ" for "Я"). After "С" only the bytes of
// letters in use today (р..я, ё, і, ї, є, ў, ђ...): "С" with 0xA0..0xBF would be a letter of old
// Church Slavonic, while "Сі" is a Ukrainian or Kazakh word's start ("Сіз", "Сірий").
bool IsUtf8TailAs1251(char32_t lead, char32_t c) {
  const int b = ByteOfChar(CodePage::Win1251, c);
  if (b < 0x80 || c == 0x401 || c == 0x451) return false;
  return lead == 0x420 ? b <= 0xBF : b <= 0x9F;
}

// A character of Windows-1252's bytes 0x80..0xBF: after "Ð", "Ñ", "Ã", "Â" the second byte of a
// UTF-8 sequence read as Windows-1252 ("Ð¸" for "и", "Ã©" for "é").
bool IsUtf8TailAs1252(char32_t c) {
  const int b = ByteOfChar(CodePage::Win1252, c);
  return b >= 0x80 && b <= 0xBF;
}

bool IsUtf8LeadAs1252(char32_t c) { return c == 0xC3 || c == 0xC2 || c == 0xD0 || c == 0xD1; }

// Damage no correct text shows: replacement characters, C1 controls, private use.
bool IsDamageChar(char32_t c) {
  return c == 0xFFFD || InRange(c, 0x80, 0x9F) || InRange(c, 0xE000, 0xF8FF);
}

bool IsBicameral(Script s) { return s == Script::Latin || s == Script::Cyrillic || s == Script::Greek; }

// Signs a word may hold between its letters.
bool IsInnerSign(char32_t c, Script before, Script after) {
  if (c < 0x80) return true;  // "т.е.", "e-mail", "и/или"
  if (c == 0x2019 || c == 0x02BC || c == 0x2010 || c == 0x2011 || c == 0x0301) return true;
  // East Asian text glues its ideographic and full-width punctuation to the words beside it
  // ("schema：report.pdf", "interface，CLI）").
  if (InRange(c, 0x3000, 0x303F) || InRange(c, 0xFF01, 0xFF0F) || InRange(c, 0xFF1A, 0xFF20) ||
      InRange(c, 0xFF3B, 0xFF40) || InRange(c, 0xFF5B, 0xFF65))
    return true;
  // Catalan "l·l"; and "·" parts words as a blank would ("Файл·отчёт").
  return c == 0xB7 && before == after && (before == Script::Latin || before == Script::Cyrillic);
}

struct Token {
  int begin = 0, end = 0;  // characters [begin, end) of the text
  int letters = 0, highLetters = 0, cyrillic = 0, nonRussian = 0, other = 0, digits = 0;
  bool high = false;    // holds a character above ASCII
  bool broken = false;  // shows the marks of a misreading
  bool serbianOnly = true;  // every non-Russian Cyrillic letter is one Mac capitals show as (ђ љ џ ...)
  bool serbianInside = false;  // one of those stands after a small letter of its word ("стања")
  bool notSerbian = false;  // holds a letter Serbian and Macedonian lack (й щ ъ ы ь э ю я ё)
  bool serbian = false, ukrainian = false;  // holds letters only Serbian or only Ukrainian writes
  bool notUkrainian = false;  // holds ы, э, ъ or ё
  bool impossibleStart = false;  // its first Cyrillic letter starts no Russian word (ъ, ы, ь)
};

constexpr int kLatinWithoutAscii = 3;

// Thai writes a vowel before its consonant (เ แ โ ใ ไ) and vowels and tone marks above, below and
// after it: each of those stands beside a consonant, as the bytes of a Cyrillic text read through a
// Thai page do not.
bool IsThaiConsonant(char32_t c) { return c >= 0xE01 && c <= 0xE2E; }
bool IsThaiLeadingVowel(char32_t c) { return c >= 0xE40 && c <= 0xE44; }
bool IsThaiVowelMark(char32_t c) { return c == 0xE31 || (c >= 0xE34 && c <= 0xE3A) || c == 0xE47; }  // above, below
bool IsThaiToneMark(char32_t c) { return c >= 0xE48 && c <= 0xE4E; }
bool IsThaiFollowingVowel(char32_t c) { return c == 0xE30 || c == 0xE32 || c == 0xE33 || c == 0xE45; }
bool IsThaiFollowing(char32_t c) { return IsThaiVowelMark(c) || IsThaiToneMark(c) || IsThaiFollowingVowel(c); }
// A vowel above or below sits on a consonant; a tone mark on a consonant or on such a vowel; a vowel
// after the consonant follows it, or its tone mark ("น้ำ").
bool ThaiFollowsRightly(char32_t prev, char32_t c) {
  if (IsThaiVowelMark(c)) return IsThaiConsonant(prev);
  if (IsThaiToneMark(c)) return IsThaiConsonant(prev) || (IsThaiVowelMark(prev) && prev != 0xE47);
  // ะ also closes the vowel เ–าะ after its า ("เพราะ").
  return IsThaiConsonant(prev) || IsThaiToneMark(prev) || prev == 0xE31 || (c == 0xE30 && prev == 0xE32);
}
bool IsThaiRareSign(char32_t c) { return c == 0xE4F || c == 0xE5A || c == 0xE5B; }

// Hebrew's final forms (ך ם ן ף ץ) and Arabic's ة and ى end a word; a letter after one is a misreading.
bool IsHebrewFinal(char32_t c) { return c == 0x5DA || c == 0x5DD || c == 0x5DF || c == 0x5E3 || c == 0x5E5; }
bool IsRightToLeftLetter(char32_t c) { return (c >= 0x5D0 && c <= 0x5EA) || (c >= 0x620 && c <= 0x64A); }

// Letters of two scripts in one run: two of Latin, Greek and Cyrillic, or one of them above ASCII
// beside a script of its own ("Windowsの" is a word; "àل" is Cyrillic read through an Arabic page).
bool RunMixesScripts(unsigned bicameral, bool other, bool high) {
  return std::popcount(bicameral) > 1 || (other && high);
}

char32_t ClosingQuote(char32_t c);

// The character at `at` closes a quote that opens in [begin, at).
bool ClosesQuoteOpenedIn(std::u32string_view text, int begin, int at) {
  for (int i = begin; i < at; ++i)
    if (ClosingQuote(text[i]) == text[at] && text[at] != '"') return true;
  return false;
}

Token ReadToken(std::u32string_view text, int begin, int end) {
  Token t;
  t.begin = begin;
  t.end = end;
  // Arabic's vowel signs and Hebrew's points sit on a letter; a word does not start with one.
  if ((text[begin] >= 0x64B && text[begin] <= 0x652) || (text[begin] >= 0x591 && text[begin] <= 0x5C7)) t.broken = true;
  unsigned scripts = 0, runScripts = 0;  // bicameral scripts of the word's letters, of the run under way
  bool runOther = false, runHigh = false;  // the run holds a letter of a script of its own; one of Latin,
                                           // Greek or Cyrillic above ASCII
  char32_t beforePrev = 0;
  Script lastLetter = Script::None;
  bool signAfterLetter = false;  // a sign not allowed inside a word, after a letter of a bicameral script
  char32_t signChar = 0;
  bool lowerSeen = false;        // a small letter in the run of letters under way
  std::u32string runLetters;     // that run's letters (marks and a byte order mark left out)
  bool capitalInside = false;    // it holds a capital above ASCII after a small letter
  // A capital after a small letter is a misreading's mark, unless the run is a word in parts ("МегаФон").
  auto endRun = [&] {
    if (capitalInside && !CamelCaseRussian(runLetters)) t.broken = true;
    capitalInside = false;
    runLetters.clear();
  };
  char32_t prev = 0;
  for (int i = begin; i < end; ++i) {
    const char32_t c = text[i];
    if (c >= 0x80) t.high = true;
    if (IsMark(c)) continue;
    const Script s = ScriptOf(c);
    if (s != Script::None) {
      ++t.letters;
      if (c >= 0x80) ++t.highLetters;
      if (IsBicameral(s)) scripts |= 1u << static_cast<int>(s), runScripts |= 1u << static_cast<int>(s);
      runOther = runOther || s == Script::Other;
      runHigh = runHigh || (IsBicameral(s) && c >= 0x80);
      // Greek writes ς at a word's end only; × and ÷ stand between numbers, not letters.
      if (prev == 0x3C2 && s == Script::Greek) t.broken = true;
      if ((IsHebrewFinal(prev) || prev == 0x629 || prev == 0x649) && IsRightToLeftLetter(c)) t.broken = true;
      if (IsThaiLeadingVowel(prev) && !IsThaiConsonant(c)) t.broken = true;
      if (IsThaiFollowing(c) && !ThaiFollowsRightly(prev, c)) t.broken = true;
      if (IsThaiRareSign(c) || IsThaiRareSign(prev)) t.broken = true;
      if (IsRightToLeftLetter(c) && IsRightToLeftLetter(beforePrev) && ScriptOf(prev) == Script::None && prev >= 0x80 &&
          prev != 0x5F3 && prev != 0x5F4 && !IsMark(prev))
        t.broken = true;
      if ((prev == 0xD7 || prev == 0xF7) && ScriptOf(beforePrev) != Script::None) t.broken = true;
      if (s == Script::Cyrillic) {
        ++t.cyrillic;
        if (!IsRussianLetter(c)) {
          ++t.nonRussian;
          if (!IsSerbianLetter(c)) t.serbianOnly = false;
          t.serbian = t.serbian || IsSerbianLetter(c);
          // ј, љ, њ between small letters: "стања", "моја" ("пријатељ." at the word's end). Before a
          // sign above ASCII they are UTF-8 read as Windows-1251 ("вњ“" for "✓").
          t.serbianInside = t.serbianInside ||
                            ((c == 0x458 || c == 0x459 || c == 0x45A) && ScriptOf(prev) == Script::Cyrillic &&
                             CaseOf(prev) == Case::Lower &&
                             (i + 1 == end || (ScriptOf(text[i + 1]) == Script::Cyrillic && CaseOf(text[i + 1]) == Case::Lower) ||
                              text[i + 1] < 0x80));
          t.ukrainian = t.ukrainian || IsUkrainianLetter(c);
        }
        t.notUkrainian = t.notUkrainian || IsNotUkrainian(c);
        if (t.cyrillic == 1 && StartsNoRussianWord(c) && i + 1 < end && ScriptOf(text[i + 1]) == Script::Cyrillic &&
            !(LetterNamed(text.substr(i, 2)) && (i + 2 >= end || ScriptOf(text[i + 2]) == Script::None)))
          t.impossibleStart = true;
        t.notSerbian = t.notSerbian || IsNotSerbian(c);
      }
      if (s == Script::Other) ++t.other;
      if (signAfterLetter && IsBicameral(s) && !IsInnerSign(signChar, lastLetter, s)) t.broken = true;
      signAfterLetter = false;
      const Case k = CaseOf(c);
      if (k == Case::Upper && lowerSeen && c >= 0x80) capitalInside = true;
      runLetters.push_back(c);
      if (k == Case::Lower) lowerSeen = true;
      if ((prev == 0x420 || prev == 0x421) && IsUtf8TailAs1251(prev, c)) t.broken = true;
      if (IsUtf8LeadAs1252(prev) && IsUtf8TailAs1252(c)) t.broken = true;
      lastLetter = s;
    } else {
      if (IsDigit(c)) ++t.digits;
      if (IsDamageChar(c)) t.broken = true;
      // "Р“" in „Р“ is a letter in quotes.
      if ((prev == 0x420 || prev == 0x421) && IsUtf8TailAs1251(prev, c) && !ClosesQuoteOpenedIn(text, begin, i))
        t.broken = true;
      if (IsUtf8LeadAs1252(prev) && IsUtf8TailAs1252(c)) t.broken = true;
      if (IsBicameral(lastLetter) && !signAfterLetter) {
        signAfterLetter = true;
        signChar = c;
      } else if (signAfterLetter && !IsInnerSign(c, lastLetter, lastLetter)) {
        signChar = c;  // the least allowed of the signs between two letters decides
      }
      // A run of letters ends at a sign (a hyphen starts a new capital: "Санкт-Петербург"), and
      // the letters of two scripts may meet there ("--size=РАЗМЕР").
      lowerSeen = false;
      endRun();
      // Greek writes σ at a word's end as ς, but before the apostrophe of an elision ("σ' αυτή").
      const bool elision = c == '\'' || c == 0x2019 || c == 0x02BC;
      if (RunMixesScripts(runScripts, runOther, runHigh) || (prev == 0x3C3 && !elision)) t.broken = true;
      runScripts = 0, runOther = false, runHigh = false;
    }
    beforePrev = prev;
    prev = c;
  }
  endRun();
  if (RunMixesScripts(runScripts, runOther, runHigh) || prev == 0x3C3 || IsThaiLeadingVowel(prev)) t.broken = true;
  // Latin words hold letters of ASCII; a word of accented letters only is Cyrillic read through a
  // Latin page ("Ïðèâåò").
  if (scripts == 1u << static_cast<int>(Script::Latin) && t.letters >= kLatinWithoutAscii && t.highLetters == t.letters)
    t.broken = true;
  return t;
}

std::vector<Token> ReadTokens(std::u32string_view text) {
  std::vector<Token> out;
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n) {
    while (i < n && IsSpace(text[i])) ++i;
    const int begin = i;
    while (i < n && !IsSpace(text[i])) ++i;
    if (i > begin) out.push_back(ReadToken(text, begin, i));
  }
  return out;
}

// The judging asks about the same text more than once (the text as it stands: its damage, then its
// script's own rules; a page's reading: its damage, then Greek's accents): the words of the last few
// texts read are kept, per thread, so that each is read once.
struct TokenCache {
  static constexpr size_t kTexts = 4;
  std::u32string texts[kTexts];
  std::vector<Token> tokens[kTexts];
  size_t next = 0;
};

// Each thread's cache hangs on a key of the threads library rather than in a thread_local object:
// that one's destructor the C library notes for each thread at its first use, and where memory has
// run out that note fails, which ends the process. A key's value takes no memory of its own.
TokenCache& ThreadTokenCache() {
  static const pthread_key_t key = [] {
    pthread_key_t made;
    if (pthread_key_create(&made, [](void* cache) { delete static_cast<TokenCache*>(cache); }) != 0)
      throw std::bad_alloc();
    return made;
  }();
  if (void* cache = pthread_getspecific(key)) return *static_cast<TokenCache*>(cache);
  auto cache = std::make_unique<TokenCache>();
  if (pthread_setspecific(key, cache.get()) != 0) throw std::bad_alloc();
  return *cache.release();
}

const std::vector<Token>& Tokens(std::u32string_view text) {
  TokenCache& cache = ThreadTokenCache();
  for (size_t k = 0; k < TokenCache::kTexts; ++k)
    if (cache.texts[k].size() == text.size() && cache.texts[k] == text) return cache.tokens[k];
  const size_t k = cache.next;
  cache.next = (k + 1) % TokenCache::kTexts;
  cache.texts[k].assign(text);
  cache.tokens[k] = ReadTokens(text);
  return cache.tokens[k];
}


enum class Look { Ascii, Signs, Clean, Damaged };

Look LookOf(const Token& t, bool otherCyrillic) {
  if (!t.high) return Look::Ascii;
  if (t.broken) return Look::Damaged;
  if (t.highLetters == 0) return Look::Signs;
  if ((t.nonRussian > 0 || t.impossibleStart) && !otherCyrillic) return Look::Damaged;
  return Look::Clean;
}

// A Cyrillic letter of the reading right beside a digit or a currency sign: "3ОМ20".
bool CyrillicBesideNumber(std::u32string_view text, const Token& t) {
  for (int i = t.begin; i + 1 < t.end; ++i) {
    const char32_t a = text[i], b = text[i + 1];
    const bool aNum = IsDigit(a) || IsCurrency(a), bNum = IsDigit(b) || IsCurrency(b);
    if ((ScriptOf(a) == Script::Cyrillic && bNum) || (aNum && ScriptOf(b) == Script::Cyrillic)) return true;
  }
  return false;
}

// Fewest Cyrillic letters a reading must change in a text that shows no damage at all: below that,
// a clean short text ("ЖЖ", "Ок", one letter) is as likely as any reading of it.
constexpr int kMinRereadLetters = 6;
// A reading that changes this many clean words for each it keeps rereads the whole text (a double
// misreading leaves a short word or two as they were).
constexpr int kRereadPerKept = 4;
// Words a reading must change that keep some of their letters, where it changes no word whole.
constexpr int kMinPartlyRereadWords = 3;
// Clean words kept as they stand for each unknown word a reading makes known.
constexpr int kKeptWordsPerMended = 3;

// The dictionary knows the Russian word of these letters.
bool KnownWord(std::u32string_view letters) {
  std::string bytes;
  for (char32_t c : letters) {
    const int b = ByteOfChar(CodePage::Win1251, c);
    if (b < 0) return false;
    bytes.push_back(static_cast<char>(b));
  }
  return !bytes.empty() && WordFormClasses(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) != 0;
}

// A word whose one letter that Russian lacks is its first, a capital that Windows-1251 shows where Mac
// Cyrillic has a Russian capital ("Џроисхождение", "Ќазначение"), and that the dictionary knows with
// that capital in its place, among small Russian letters: a Russian word misread, not one of Serbian
// or Macedonian. Long enough that another language's word seldom reads so by chance.
constexpr int kMacCapitalWordLetters = 6;
bool MacCapitalOfAKnownWord(std::u32string_view text, const Token& t) {
  // Serbian and Macedonian capitals of Windows-1251 and the Russian capitals Mac Cyrillic has at their bytes.
  static constexpr std::pair<char32_t, char32_t> kMacCapitals[] = {
      {0x0402, 0x0410}, {0x0403, 0x0411}, {0x0409, 0x041A}, {0x040A, 0x041C},
      {0x040C, 0x041D}, {0x040B, 0x041E}, {0x040F, 0x041F}};
  std::u32string letters;
  for (int i = t.begin; i < t.end; ++i)
    if (ScriptOf(text[i]) != Script::None) letters.push_back(text[i]);
  if (static_cast<int>(letters.size()) < kMacCapitalWordLetters || t.nonRussian != 1) return false;
  const auto capital = std::find_if(std::begin(kMacCapitals), std::end(kMacCapitals),
                                    [&](const auto& m) { return m.first == letters[0]; });
  if (capital == std::end(kMacCapitals)) return false;
  for (size_t i = 1; i < letters.size(); ++i) {
    const int b = ByteOfChar(CodePage::Win1251, letters[i]);
    if (b < 0xE0 && b != 0xB8) return false;
  }
  letters[0] = capital->second;
  return KnownWord(letters);
}

// The text writes another Cyrillic language: its words hold letters Russian lacks, and none of them
// shows a misreading's marks. Letters of Serbian and Macedonian alone (what Windows-1251 shows of
// Mac Cyrillic's capitals: "Ѓорис", "длџ") in a text that writes letters those languages lack, or
// among words the Russian dictionary knows, are a misreading of Russian.
// `shownBy1251`: the text is what Windows-1251 shows, where Serbian letters may be Mac capitals.
constexpr int kCleanWordsPerBroken = 20;
constexpr int kOtherWordsBesideBroken = 5;
bool WritesOtherCyrillic(std::u32string_view text, const std::vector<Token>& tokens, bool shownBy1251 = true) {
  bool nonRussian = false, serbianOnly = true, notSerbian = false, serbian = false, ukrainian = false,
       notUkrainian = false, serbianInside = false;
  int russianWords = 0, knownWords = 0, highWords = 0, brokenWords = 0, otherWords = 0;
  bool macCapitalsOnly = true;  // every word with letters Russian lacks is MacCapitalOfAKnownWord
  for (const Token& t : tokens) {
    if (!t.high) continue;
    ++highWords;
    if (t.broken) {
      ++brokenWords;
      continue;
    }
    otherWords += t.nonRussian > 0;
    serbianInside = serbianInside || t.serbianInside;
    notSerbian = notSerbian || t.notSerbian;
    serbian = serbian || t.serbian, ukrainian = ukrainian || t.ukrainian, notUkrainian = notUkrainian || t.notUkrainian;
    if (t.nonRussian) {
      nonRussian = true;
      serbianOnly = serbianOnly && t.serbianOnly;
      macCapitalsOnly = macCapitalsOnly && shownBy1251 && MacCapitalOfAKnownWord(text, t);
    } else if (t.cyrillic > 0) {
      ++russianWords;
      std::u32string letters;
      for (int i = t.begin; i < t.end; ++i)
        if (ScriptOf(text[i]) == Script::Cyrillic) letters.push_back(text[i]);
      knownWords += KnownWord(letters);
    }
  }
  // A word or two that look broken in a long text of clean words (an option's "-kРЕЧ", a joined
  // "језикДРЖАВА") are the text's own; a misreading breaks words throughout.
  if (brokenWords > 0 && (otherWords < kOtherWordsBesideBroken || brokenWords * kCleanWordsPerBroken > highWords))
    return false;
  if (!nonRussian) return false;
  // No language writes letters of both, nor Serbian's or Ukrainian's letters beside those it lacks.
  if ((serbian && (ukrainian || notSerbian)) || (ukrainian && notUkrainian)) return false;
  // Mac Cyrillic's capitals shown by Windows-1251, in words the dictionary knows once they are read back.
  if (macCapitalsOnly) return false;
  // Mac Cyrillic's capitals shown by Windows-1251 stand where capitals do, at a word's start or among
  // capitals; after a small letter of the word ("стања", "пријатељ") the letter is the language's own.
  return !(serbianOnly &&
           (notSerbian || (shownBy1251 && !serbianInside && russianWords > 0 && 2 * knownWords >= russianWords)));
}

// A lone capital in the middle of a sentence, after a small word and with no full stop after it, is
// no initial and no sentence's start: it is what a page shows of a sign ("GNU/Linux С это").
bool LoneCapitalOutOfPlace(std::u32string_view text, const std::vector<Token>& tokens, size_t k) {
  const Token& t = tokens[k];
  if (t.end - t.begin != 1 || ScriptOf(text[t.begin]) != Script::Cyrillic || CaseOf(text[t.begin]) != Case::Upper)
    return false;
  if (k == 0 || k + 1 >= tokens.size()) return false;
  const Token& before = tokens[k - 1];
  const char32_t last = text[before.end - 1];
  if (CaseOf(last) != Case::Lower && !IsDigit(last)) return false;  // after "ГОСТ", ".", ":" it may stand
  const char32_t next = text[tokens[k + 1].begin];
  return CaseOf(next) == Case::Lower;
}

// Runs of letters of a word, as [begin, end) of the text.
std::vector<std::pair<int, int>> LetterRuns(std::u32string_view text, const Token& t) {
  std::vector<std::pair<int, int>> runs;
  for (int i = t.begin; i < t.end;) {
    while (i < t.end && ScriptOf(text[i]) == Script::None) ++i;
    const int b = i;
    while (i < t.end && (ScriptOf(text[i]) != Script::None || IsMark(text[i]))) ++i;
    if (i > b) runs.emplace_back(b, i);
  }
  return runs;
}

// A clean word whose reading keeps some of its letters: it is a repair only where the word as it
// stands is no word the dictionary knows and its reading is one ("Исли" for "Если"); a known word
// changed in a letter or two ("Честный" for "Местный") is as likely as its reading.
bool MendsAnUnknownWord(std::u32string_view before, std::u32string_view after, const Token& t) {
  bool mends = false;
  for (const auto& [b, e] : LetterRuns(before, t)) {
    const std::u32string_view was = before.substr(b, e - b);
    std::u32string_view now = after.substr(b, e - b);
    if (was == now) continue;
    // Signs the reading puts at the word's edges are quotes a page showed as letters ("Зстабильный");
    // a dash glued to a word is no such sign ("Створите" is no "—творите").
    while (!now.empty() && ScriptOf(now.front()) == Script::None && IsQuote(now.front())) now.remove_prefix(1);
    while (!now.empty() && ScriptOf(now.back()) == Script::None && IsQuote(now.back())) now.remove_suffix(1);
    for (char32_t c : now)
      if (ScriptOf(c) == Script::None) return false;
    // A letter glued to the end of a word that becomes a sign is no word of its own ("(stable)И").
    const bool gluedLetter = e - b == 1 && b > t.begin && now.empty();
    if (!gluedLetter && (KnownWord(was) || !KnownWord(now))) return false;
    // A misreading that leaves some letters of a word shows the others in their case: "ИП" is no
    // garbled "Их".
    for (int i = b; i < e && !gluedLetter; ++i)
      if (before[i] != after[i] && ScriptOf(after[i]) != Script::None && CaseOf(before[i]) != CaseOf(after[i]))
        return false;
    mends = true;
  }
  return mends;
}

// A sign that stands for a capital at a sentence's start: Windows-1251 shows Mac Cyrillic's capitals
// as quotes, dashes and the like ("“ создаваемых процессов" for "У создаваемых процессов").
// The reading (`after`) keeps the word after it a word of small letters: a capital that a sign stood
// for starts the sentence, the words after it stay as they were.
bool SignForACapital(std::u32string_view text, std::u32string_view after, const std::vector<Token>& tokens, size_t k) {
  const Token& t = tokens[k];
  if (t.end - t.begin != 1 || k + 1 >= tokens.size()) return false;
  const int b = ByteOfChar(CodePage::Win1251, text[t.begin]);
  if (b < 0x80 || b > 0x9F) return false;
  const bool sentenceStart = k == 0 || text[tokens[k - 1].end - 1] == '.' || text[tokens[k - 1].end - 1] == '!' ||
                             text[tokens[k - 1].end - 1] == '?';
  const char32_t next = text[tokens[k + 1].begin], nextAfter = after[tokens[k + 1].begin];
  return sentenceStart && ScriptOf(next) == Script::Cyrillic && CaseOf(next) == Case::Lower &&
         ScriptOf(nextAfter) == Script::Cyrillic && CaseOf(nextAfter) == Case::Lower;
}

// The closing quote of an opening one.
char32_t ClosingQuote(char32_t c) {
  switch (c) {
    case 0x2018: return 0x2019;
    case 0x201C: return 0x201D;
    case 0x201E: return 0x201C;
    case 0x201A: return 0x2018;
    case 0xAB: return 0xBB;
    case 0x2039: return 0x203A;
    case '"': return '"';
    default: return 0;
  }
}

// The signs a reading turns into letters in a clean word are a misreading's: each stands between
// two letters, or starts the word and becomes its capital before small letters (Windows-1251 shows
// Mac Cyrillic's capitals as signs: "…сли" for "Если"), and is no opening quote the text closes.
bool SignsMendedAsLetters(std::u32string_view before, std::u32string_view after, const Token& t) {
  for (int i = t.begin; i < t.end; ++i) {
    if (before[i] == after[i]) continue;
    bool letterBefore = false, letterAfter = false;
    for (int j = t.begin; j < i; ++j) letterBefore = letterBefore || ScriptOf(before[j]) != Script::None;
    for (int j = i + 1; j < t.end; ++j) letterAfter = letterAfter || ScriptOf(before[j]) != Script::None;
    if (letterBefore && letterAfter) continue;
    if (letterBefore || !letterAfter) return false;
    if (ScriptOf(after[i]) != Script::Cyrillic || CaseOf(after[i]) != Case::Upper) return false;
    if (i + 1 >= t.end || CaseOf(after[i + 1]) != Case::Lower || ScriptOf(after[i + 1]) != Script::Cyrillic) return false;
    const char32_t closing = ClosingQuote(before[i]);
    if (closing && before.find(closing, i + 1) != std::u32string_view::npos) return false;
  }
  return true;
}

// Letters written the same in another case, for each letter changed, that make a word the same word.
constexpr int kRecasedPerChanged = 4;

// A letter with its case set aside (Latin, Greek, Cyrillic).
char32_t FoldedCase(char32_t c) {
  if (InRange(c, 'A', 'Z')) return c + 0x20;
  if ((InRange(c, 0xC0, 0xDE) && c != 0xD7) || InRange(c, 0x391, 0x3A9)) return c + 0x20;
  return ScriptOf(c) == Script::Cyrillic ? SmallCyrillic(c) : c;
}

// The word stands in quotes ("„Р“", its last character the closing one of its first, or before a
// sign of ASCII), and the reading makes letters of both.
bool QuotesMadeLetters(std::u32string_view before, std::u32string_view after, const Token& t) {
  const char32_t closing = ClosingQuote(before[t.begin]);
  if (!closing || closing == '"' || ScriptOf(after[t.begin]) == Script::None) return false;
  int last = t.end - 1;
  while (last > t.begin && before[last] < 0x80 && ScriptOf(before[last]) == Script::None) --last;
  return last > t.begin + 1 && before[last] == closing && ScriptOf(after[last]) != Script::None;
}

// A run of Cyrillic letters right between two digits or currency signs, other than the "х" of
// dimensions ("1920х1080").
bool CyrillicBetweenDigits(std::u32string_view text, const Token& t) {
  auto number = [](char32_t c) { return IsDigit(c) || IsCurrency(c); };
  for (int i = t.begin; i < t.end; ++i) {
    if (ScriptOf(text[i]) != Script::Cyrillic || i == t.begin || !number(text[i - 1])) continue;
    int end = i;
    while (end < t.end && ScriptOf(text[end]) == Script::Cyrillic) ++end;
    const bool dimension = end == i + 1 && (text[i] == 0x445 || text[i] == 0x425);
    if (end < t.end && number(text[end]) && !dimension) return true;
    i = end;
  }
  return false;
}

// The word is damaged only by Cyrillic letters Russian lacks, and the reading keeps every one of them
// ("Җөмһүриәте" as "Җөмһүсиәте"): a misreading would have made those letters too.
bool KeepsLettersRussianLacks(std::u32string_view before, std::u32string_view after, const Token& t) {
  if (t.broken || t.nonRussian == 0) return false;
  for (int i = t.begin; i < t.end; ++i)
    if (ScriptOf(before[i]) == Script::Cyrillic && !IsRussianLetter(before[i]) && after[i] != before[i]) return false;
  return true;
}

// A letter of the word that the reading makes a sign glued to a letter, other than a quote or a dash
// ("Гонконг" read as "№ПОДПОЙ", "Свитави" as "±ВИЗАВИ"): no page shows such a sign as a letter of a
// word, while quotes and dashes are what Mac Cyrillic read as Windows-1251 shows as letters.
bool LetterMadeGluedSign(std::u32string_view before, std::u32string_view after, const Token& t) {
  for (int i = t.begin; i < t.end; ++i) {
    if (ScriptOf(before[i]) == Script::None || ScriptOf(after[i]) != Script::None) continue;
    const char32_t c = after[i];
    if (IsQuote(c) || (c >= 0x2010 && c <= 0x2015) || c < 0x80) continue;
    const bool gluedBefore = i > t.begin && ScriptOf(after[i - 1]) != Script::None;
    const bool gluedAfter = i + 1 < t.end && ScriptOf(after[i + 1]) != Script::None;
    if (gluedBefore || gluedAfter) return true;
  }
  return false;
}

// The word shows a misreading's marks also with its letters of ASCII set aside, or holds a Cyrillic
// letter alone glued to them ("report.pdfВ": a sign read as a letter).
bool BrokenBesideAsciiLetters(std::u32string_view text, const Token& t) {
  for (int i = t.begin; i < t.end; ++i) {
    if (ScriptOf(text[i]) != Script::Cyrillic) continue;
    const bool before = i > t.begin && ScriptOf(text[i - 1]) == Script::Cyrillic;
    const bool after = i + 1 < t.end && ScriptOf(text[i + 1]) == Script::Cyrillic;
    const bool asciiBeside = (i > t.begin && text[i - 1] < 0x80 && ScriptOf(text[i - 1]) == Script::Latin) ||
                             (i + 1 < t.end && text[i + 1] < 0x80 && ScriptOf(text[i + 1]) == Script::Latin);
    if (!before && !after && asciiBeside) return true;
  }
  std::u32string word(text.substr(t.begin, t.end - t.begin));
  for (char32_t& c : word)
    if (c < 0x80 && ScriptOf(c) == Script::Latin) c = '-';
  return ReadToken(word, 0, static_cast<int>(word.size())).broken;
}

// A word of signs only that the reading makes a word the dictionary knows, every sign a letter: what a
// console page shows of a word of another page ("■┼═" is "Чем" in KOI8-R shown by DOS 866). A frame
// or a rule of box characters reads as no word.
constexpr int kSignWordLetters = 3;
bool SignsReadAsKnownWord(std::u32string_view before, std::u32string_view after, const Token& t) {
  // Punctuation of ASCII may stand at the word's edges ("╠┼╙,"), nothing of ASCII inside it.
  int b = t.begin, e = t.end;
  while (b < e && before[b] < 0x80 && ScriptOf(before[b]) == Script::None) ++b;
  while (e > b && before[e - 1] < 0x80 && ScriptOf(before[e - 1]) == Script::None) --e;
  if (e - b < kSignWordLetters) return false;
  std::u32string letters;
  for (int i = b; i < e; ++i) {
    if (before[i] < 0x80 || ScriptOf(after[i]) != Script::Cyrillic) return false;
    letters.push_back(after[i]);
  }
  for (int i = t.begin; i < t.end; ++i)
    if ((i < b || i >= e) && after[i] != before[i]) return false;
  return KnownWord(letters);
}

std::string WhyNoRepairAligned(std::u32string_view before, std::u32string_view after, bool characters) {
  const std::vector<Token> tokens = Tokens(before);  // a copy: the checks below read other texts
  // Box drawing and the like as many as the Cyrillic letters are what a console page shows of
  // another page's letters ("є▀┼█╪" for "Съешь"), no other language's text.
  int rareSigns = 0, cyrillicLetters = 0;
  for (char32_t c : before) {
    rareSigns += IsRareSign(c);
    cyrillicLetters += ScriptOf(c) == Script::Cyrillic;
  }
  const bool otherCyrillic = rareSigns < cyrillicLetters && WritesOtherCyrillic(before, tokens);
  // A text given as characters in clean words of another Cyrillic language throughout: the Russian
  // dictionary cannot vouch for any reading of them. (Bytes shown through Windows-1251 may look so
  // by chance; there the words decide.)
  if (otherCyrillic && characters) return "the text is another Cyrillic language";
  int changedClean = 0, keptClean = 0, mended = 0, partial = 0, signsToLetters = 0, lettersToSigns = 0,
      rereadLetters = 0, unknownMended = 0, besideNumbers = 0, breaks = 0, unmended = 0, gluedSigns = 0;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    int changedLetters = 0, keptLetters = 0;
    bool changed = false;
    int recased = 0;  // letters the reading writes in another case
    for (int i = t.begin; i < t.end; ++i) {
      const bool letter = ScriptOf(before[i]) != Script::None;
      if (before[i] != after[i]) {
        changed = true;
        if (letter && FoldedCase(before[i]) == FoldedCase(after[i])) ++recased;
        else changedLetters += letter;
      } else {
        keptLetters += letter;
      }
    }
    // A word most of whose letters come back the same in another case is the same word ("документи"
    // as "ДОКУМЕНТА"); a few such letters are a table's chance.
    if (changedLetters == 0 || recased < kRecasedPerChanged * changedLetters) changedLetters += recased, recased = 0;
    Look look = LookOf(t, otherCyrillic);
    if (look == Look::Clean && LoneCapitalOutOfPlace(before, tokens, k)) look = Look::Damaged;
    if (look == Look::Signs && SignForACapital(before, after, tokens, k)) look = Look::Damaged;
    if (!changed) {
      keptClean += look == Look::Clean;
      continue;
    }
    const Token now = ReadToken(after, t.begin, t.end);
    breaks += !t.broken && now.broken;
    besideNumbers += now.cyrillic > 0 && CyrillicBesideNumber(after, now);
    if (now.letters < t.letters) ++lettersToSigns;
    switch (look) {
      case Look::Ascii: break;
      case Look::Signs:
        if (SignsReadAsKnownWord(before, after, t)) ++mended;
        else if (now.letters > 0) ++signsToLetters;
        break;
      case Look::Clean:
        if (changedLetters == 0 && recased > 0) {
          ++partial;  // "документи" as "ДОКУМЕНТИ" is the same word
        } else if (changedLetters == 0) {
          // A sign glued to the word's letters becomes a letter: "…сли" for "Если"
          if (SignsMendedAsLetters(before, after, t)) ++mended;
          else ++signsToLetters;
        } else if (keptLetters + recased > 0) {
          if (!otherCyrillic && MendsAnUnknownWord(before, after, t)) {
            ++unknownMended;
            rereadLetters += now.cyrillic;
          } else {
            ++partial;
          }
        } else {
          ++changedClean;
          rereadLetters += now.cyrillic;
          gluedSigns += LetterMadeGluedSign(before, after, t);
        }
        break;
      case Look::Damaged:
        // A damaged word is not mended by a reading that leaves it broken ("ліцензії" as "л›ценз›ї");
        // letters of ASCII glued to Cyrillic ones are a name's or an option's ("запросWITH").
        // Nor by one that makes letters of a pair of quotes around it ("„Р“" as "ЧАТ"), or that
        // leaves Cyrillic letters between digits ("3ЧЈ20" as "3ОМ20").
        if ((now.broken && (now.cyrillic == 0 || BrokenBesideAsciiLetters(after, t))) || QuotesMadeLetters(before, after, t) ||
            KeepsLettersRussianLacks(before, after, t) ||
            CyrillicBetweenDigits(after, now))
          ++unmended;
        else
          ++mended;
        break;
    }
  }
  if (mended > 0) return "";
  // Where the reading mends no damage, it must reread the whole text: a misreading changes every
  // word of its letters, not some of them, and leaves no sign where a letter stood. Or it gives a
  // few unknown words a capital back in a text that keeps known words of its own many times over
  // ("Исли он будет выбран").
  if (breaks > 0) return "breaks a word";
  const int reread = changedClean + unknownMended;
  if (reread > 0 && keptClean * kRereadPerKept <= reread) {
    if (rereadLetters < kMinRereadLetters) return "too short to tell";
    if (gluedSigns > 0) return "turns a letter of a clean word into a sign";
    // Words that keep some of their letters are a misreading's only where many of them change so.
    if (changedClean == 0 && unknownMended < kMinPartlyRereadWords) return "too few words to tell";
    if (partial >= reread) return "changes only some letters of known words";
    return "";
  }
  if (unmended > 0) return "leaves its damaged words damaged";
  if (unknownMended > 0 && changedClean == 0 && partial == 0 && keptClean >= kKeptWordsPerMended * unknownMended &&
      besideNumbers == 0 && signsToLetters == 0)
    return "";
  if (partial > 0 || unknownMended > 0) return "changes only some letters of a clean word";
  if (changedClean > 0 && keptClean > 0) return "changes some clean words and keeps others";
  if (besideNumbers > 0) return "puts letters beside a number";
  if (lettersToSigns > 0) return "turns letters into signs where nothing is damaged";
  if (signsToLetters > 0) return "turns signs into letters where nothing is damaged";
  return "too short to tell";
}

}  // namespace

int DamagedTokens(std::u32string_view text) {
  const std::vector<Token>& tokens = Tokens(text);
  const bool otherCyrillic = WritesOtherCyrillic(text, tokens);
  int n = 0;
  for (const Token& t : tokens) n += LookOf(t, otherCyrillic) == Look::Damaged;
  return n;
}

bool DamagedOnlyByOwnCapitals(std::u32string_view text) {
  const std::vector<Token>& tokens = Tokens(text);
  const bool otherCyrillic = WritesOtherCyrillic(text, tokens);
  int damaged = 0;
  for (const Token& t : tokens) {
    if (LookOf(t, otherCyrillic) != Look::Damaged) continue;
    ++damaged;
    if (t.broken || t.impossibleStart || t.nonRussian != 1) return false;
    // The word's first letter is that capital, and small Cyrillic letters follow it.
    int first = t.begin;
    while (first < t.end && ScriptOf(text[first]) == Script::None) ++first;
    if (first + 1 >= t.end || !IsSerbianLetter(text[first]) || CaseOf(text[first]) != Case::Upper) return false;
    for (int i = first + 1; i < t.end && ScriptOf(text[i]) != Script::None; ++i)
      if (ScriptOf(text[i]) != Script::Cyrillic || CaseOf(text[i]) != Case::Lower) return false;
  }
  return damaged > 0;
}

bool FewWordsDamaged(std::u32string_view text) {
  const std::vector<Token>& tokens = Tokens(text);
  const bool otherCyrillic = WritesOtherCyrillic(text, tokens);
  int high = 0, damaged = 0;
  for (const Token& t : tokens) {
    high += t.high;
    damaged += LookOf(t, otherCyrillic) == Look::Damaged;
  }
  return high >= kCleanWordsPerBroken && damaged * kCleanWordsPerBroken <= high;
}

// Letters of the page's own script a text needs, and their share of the letters above ASCII, to read
// as that script's text.
constexpr int kOwnScriptLetters = 3;
constexpr int kOwnScriptTenths = 9;
constexpr int kOwnLettersPerSign = 4;
constexpr int kThaiConsonantsPerVowel = 4;
// Latin languages write a few accented letters among many of ASCII.
constexpr int kAsciiLettersPerAccented = 3;

// Greek as written today puts an accent on every word of two syllables or more; a Cyrillic text read
// through a Greek page shows words of small letters without one ("λοξτελστ") or with the rare ΰ and
// ΐ where it had "а" and "ю".
constexpr size_t kAccentedFrom = 5;  // letters
bool GreekWordsAccented(std::u32string_view text) {
  int words = 0, accented = 0;
  for (const Token& t : Tokens(text)) {
    // Quotes of Windows-1252's kind glued to a word are what a Greek page shows of Cyrillic capitals.
    const char32_t first = text[t.begin];
    if (first == 0x201A || first == 0x201E || first == 0x2039) return false;
    // Each run of letters is a word of its own ("τον/την" is two short ones).
    for (const auto& [begin, end] : LetterRuns(text, t)) {
      if (end - begin < static_cast<int>(kAccentedFrom)) continue;
      bool greek = false, small = false, accent = false;
      for (int i = begin; i < end; ++i) {
        const char32_t c = text[i];
        if (ScriptOf(c) != Script::Greek) continue;
        greek = true;
        small = small || CaseOf(c) == Case::Lower;
        accent = accent || c == 0x3AC || (c >= 0x3AD && c <= 0x3AF) || c == 0x3CC || c == 0x3CD || c == 0x3CE;
        if (c == 0x390 || c == 0x3B0) return false;
      }
      if (!greek || !small) continue;
      ++words;
      accented += accent;
    }
  }
  return words > 0 && 3 * accented >= 2 * words;
}

bool ReadsAsOwnScriptText(std::u32string_view text) {
  const ScriptCounts n = CountScripts(text);
  const int own = n.greek + n.other;
  const int high = n.latinHigh + n.cyrillic + n.greek + n.other;
  if (own < kOwnScriptLetters || own * 10 < kOwnScriptTenths * high) return false;
  // Signs above ASCII are few in a text, none of Latin-1's stands glued before a letter, and Hebrew's
  // points stand one to a letter at most.
  // Quotes at a word's edges are the text's own ("„יאַנ“", "« גרופּע »"), and a unit stands glued to
  // its sign ("25 °C").
  int signs = 0, points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c >= 0x591 && c <= 0x5C7) {
      ++points;
    } else if (c >= 0x80 && ScriptOf(c) == Script::None && !IsSpace(c) && !IsMark(c)) {
      const bool atEdge = i == 0 || i + 1 == text.size() || IsSpace(text[i - 1]) || IsSpace(text[i + 1]);
      // A sign standing alone between blanks or digits ("— ... 1 200 € —") is the text's own; one
      // glued to a letter or to other signs may be a letter of another page.
      auto apart = [](char32_t n) { return IsSpace(n) || IsDigit(n) || (n < 0x80 && ScriptOf(n) == Script::None); };
      const bool alone = (i == 0 || apart(text[i - 1])) && (i + 1 == text.size() || apart(text[i + 1]));
      if (!(IsQuote(c) && atEdge) && !alone) ++signs;
      const bool latin1Sign = (c >= 0xA1 && c <= 0xBF && c != 0xAB && c != 0xBB) || c == 0xD7 || c == 0xF7;
      if (latin1Sign && i + 1 < text.size() && ScriptOf(text[i + 1]) != Script::None && text[i + 1] >= 0x80)
        return false;
    }
  }
  if (signs * kOwnLettersPerSign > own - points || points > own - points) return false;
  // Thai writes a vowel in nearly every syllable; consonants one after another are no Thai words.
  int thaiConsonants = 0, thaiVowels = 0;
  for (char32_t c : text) {
    thaiConsonants += IsThaiConsonant(c);
    thaiVowels += IsThaiLeadingVowel(c) || IsThaiVowelMark(c) || IsThaiFollowingVowel(c);
  }
  if (thaiVowels * kThaiConsonantsPerVowel < thaiConsonants) return false;
  // A long text may hold a typing slip of its own ("κοντέςεπιλογές"): one word in many.
  return (DamagedTokens(text) == 0 || FewWordsDamaged(text)) && (n.greek == 0 || GreekWordsAccented(text));
}

// Letters a text needs to read as another Cyrillic language's, and their share of its letters above
// ASCII in tenths.
constexpr int kOtherCyrillicLetters = 3;
constexpr int kOtherCyrillicTenths = 9;

// The letters beyond Russian's that each Cyrillic language writes, small: a text of one of them writes
// some of one language's and no others; bytes read through a wrong page show letters of several.
constexpr std::u32string_view kLanguageLetters[] = {
    U"єіїґ",          // Ukrainian
    U"іў",            // Belarusian
    U"ђјљњћџ",        // Serbian
    U"ѓѕјљњќџ",       // Macedonian
    U"әғқңөұүһі",     // Kazakh
    U"ңөү",           // Kyrgyz
    U"ўқғҳ",          // Uzbek
    U"ғӣқӯҳҷ",        // Tajik
    U"әөүҗңһ",        // Tatar
    U"әөүғҡңҙҫһ",     // Bashkir
    U"өү",            // Mongolian
};
// Letters beyond Russian's are a few of a language's letters, not most of them.
constexpr int kOwnLettersPerOtherLetter = 3;

char32_t SmallCyrillic(char32_t c) {
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) return c | 1;
  if (c >= 0x4C1 && c <= 0x4CE) return c % 2 == 1 ? c + 1 : c;
  return c;
}

bool WritesOneLanguagesLetters(std::u32string_view text) {
  std::u32string others;
  int cyrillic = 0, inside = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (ScriptOf(c) != Script::Cyrillic) continue;
    ++cyrillic;
    if (!IsRussianLetter(c)) {
      others.push_back(SmallCyrillic(c));
      inside += CaseOf(c) == Case::Lower || (i > 0 && ScriptOf(text[i - 1]) == Script::Cyrillic);
    }
  }
  if (static_cast<int>(others.size()) * kOwnLettersPerOtherLetter > cyrillic) return false;
  // A language writes most of its own letters small or inside its words; such capitals at the starts
  // of words are what a page shows of another page's capitals (Mac Cyrillic's through KOI8-T: "ҲПХИ
  // ҶКЭБХПЮ", through PT154: "Мрий Әербаков и Ольвира Уһдорова").
  if (2 * inside <= static_cast<int>(others.size())) return false;
  for (std::u32string_view letters : kLanguageLetters) {
    bool all = true;
    for (char32_t c : others) all = all && letters.find(c) != std::u32string_view::npos;
    if (all) return true;
  }
  return false;
}

// A sign above ASCII that running text seldom writes: not a quote, dash, ellipsis or "№".
bool IsRareSign(char32_t c) {
  return c >= 0x80 && ScriptOf(c) == Script::None && !IsSpace(c) && !IsMark(c) && !IsQuote(c) && c != 0x2014 &&
         c != 0x2013 && c != 0x2026 && c != 0x2116 && c != 0xA0;
}
constexpr int kOtherCyrillicLettersPerSign = 10;

bool RareSignBesideLetter(std::u32string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsRareSign(text[i])) continue;
    if ((i > 0 && ScriptOf(text[i - 1]) != Script::None) || (i + 1 < text.size() && ScriptOf(text[i + 1]) != Script::None))
      return true;
  }
  return false;
}

bool ReadsAsOtherCyrillicText(std::u32string_view text) {
  const ScriptCounts n = CountScripts(text);
  const int high = n.latinHigh + n.cyrillic + n.greek + n.other;
  if (n.cyrillic < kOtherCyrillicLetters || n.cyrillic * 10 < kOtherCyrillicTenths * high) return false;
  if (!WritesOneLanguagesLetters(text)) return false;
  // Signs above ASCII are few among the letters (box drawing is what KOI8 shows of other bytes).
  int signs = 0;
  for (char32_t c : text) signs += IsRareSign(c);
  if (signs * kOtherCyrillicLettersPerSign > n.cyrillic) return false;
  // Its words are clean, but for a few that a long text holds of its own (WritesOtherCyrillic).
  return WritesOtherCyrillic(text, Tokens(text), false);
}

// A multi-byte text shows a few characters of its script, and its signs (，。「」) and its rare letters
// few among them: running text writes the second levels and extensions of its standard a few times in
// a hundred at most, while Cyrillic bytes read through such a page show them many times as often
// ("Манихейский" in DOS 866 is half-width kana and second-level kanji of Shift_JIS).
constexpr int kMultibyteLetters = 2;
constexpr int kMultibyteLettersPerSign = 1;
constexpr int kMultibyteLettersPerRare = 20;

bool ReadsAsMultibyteText(std::string_view bytes) {
  for (const MultibytePage& page : MultibytePages()) {
    const MultibyteReading r = ReadMultibyte(page, bytes);
    if (!r.valid || r.letters() < kMultibyteLetters || r.signs * kMultibyteLettersPerSign > r.letters() ||
        r.rare * kMultibyteLettersPerRare > r.letters())
      continue;
    if (r.kana > 0 && r.hangul > 0) continue;  // no text writes Kana and Hangul together
    return true;
  }
  return false;
}

bool ReadsAsLatinText(std::u32string_view text) {
  const ScriptCounts n = CountScripts(text);
  return n.latinHigh > 0 && n.cyrillic == 0 && n.latinHigh * kAsciiLettersPerAccented <= n.latin - n.latinHigh &&
         DamagedTokens(text) == 0;
}

int BrokenTokens(std::u32string_view text) {
  int n = 0;
  for (const Token& t : Tokens(text)) n += t.broken;
  return n;
}

Script ScriptOf(char32_t c) {
  if (c < 0x80) return InRange(c | 0x20, 'a', 'z') ? Script::Latin : Script::None;
  if (InRange(c, 0xC0, 0x24F)) return c == 0xD7 || c == 0xF7 ? Script::None : Script::Latin;
  if (InRange(c, 0x250, 0x2AF) || InRange(c, 0x1E00, 0x1EFF)) return Script::Latin;
  if (InRange(c, 0x370, 0x3FF)) {
    if (c == 0x374 || c == 0x375 || c == 0x37E || c == 0x384 || c == 0x385 || c == 0x387) return Script::None;
    return Script::Greek;
  }
  if (InRange(c, 0x1F00, 0x1FFF)) return Script::Greek;
  if (InRange(c, 0x400, 0x52F)) return InRange(c, 0x482, 0x489) ? Script::None : Script::Cyrillic;
  if (InRange(c, 0x1C80, 0x1C8F) || InRange(c, 0x2DE0, 0x2DFF) || InRange(c, 0xA640, 0xA69F)) return Script::Cyrillic;
  if (IsOtherScriptLetter(c)) return Script::Other;
  return Script::None;
}

ScriptCounts CountScripts(std::u32string_view text) {
  ScriptCounts n;
  for (char32_t c : text) {
    switch (ScriptOf(c)) {
      case Script::Latin: ++n.latin, n.latinHigh += c >= 0x80; break;
      case Script::Cyrillic: ++n.cyrillic; break;
      case Script::Greek: ++n.greek; break;
      case Script::Other: ++n.other; break;
      case Script::None: break;
    }
  }
  return n;
}

// A fifth of the letters is far more than the few letters of such scripts a misreading could bring in
// with a character kept aside; three letters make one word of Han or Hangul.
constexpr int kOtherScriptLetters = 3;
constexpr int kOtherScriptShareDivisor = 5;

bool LooksOtherScript(const ScriptCounts& n) {
  const int own = n.other + n.greek;
  return own >= kOtherScriptLetters && own * kOtherScriptShareDivisor >= n.letters();
}

std::string WhyNoRepair(std::u32string_view asItStands, std::u32string_view reading, bool characters) {
  // UTF-8 bytes read into Windows-1251: the same characters, in another encoding. A text that a
  // reading leaves as it stands here is changed only further on, where nothing was judged.
  if (asItStands == reading) return characters ? "changes nothing of the judged stretch" : "";
  if (LooksOtherScript(CountScripts(asItStands))) return "the text is of another script";
  // A chain of byte tables, through a way in or not, reads character for character.
  if (asItStands.size() == reading.size()) return WhyNoRepairAligned(asItStands, reading, characters);
  // UTF-8 read back: the reading is shorter; it must leave fewer words broken than it found.
  const int broken = BrokenTokens(asItStands);
  if (broken == 0) return "nothing is broken";
  if (BrokenTokens(reading) >= broken) return "mends no broken word";
  return "";
}

int ReadingDistance(std::u32string_view a, std::u32string_view b, int limit) {
  if (a.size() != b.size()) return limit + 1;
  int d = 0;
  for (size_t i = 0; i < a.size() && d <= limit; ++i) d += a[i] != b[i];
  return d;
}

std::vector<std::pair<std::u32string, std::u32string>> DifferingWords(std::u32string_view a, std::u32string_view b) {
  std::vector<std::pair<std::u32string, std::u32string>> out;
  if (a.size() != b.size()) return out;
  auto letter = [](char32_t c) { return ScriptOf(c) != Script::None || IsMark(c); };
  for (size_t i = 0; i < a.size();) {
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    size_t begin = i, end = i + 1;
    while (begin > 0 && (letter(a[begin - 1]) || letter(b[begin - 1]))) --begin;
    while (end < a.size() && (letter(a[end]) || letter(b[end]) || a[end] != b[end])) ++end;
    out.emplace_back(std::u32string(a.substr(begin, end - begin)), std::u32string(b.substr(begin, end - begin)));
    i = end;
  }
  return out;
}
