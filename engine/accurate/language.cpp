#include "engine/accurate/language.h"

#include <algorithm>
#include <vector>

#include "engine/accurate/misread_judge.h"
#include "engine/pages/unicode_pages.h"

namespace {

// Another Cyrillic language shows in at least one letter of this many (Ukrainian і is about one
// letter in twenty, Bulgarian "ъ" before a consonant one in fifty, Serbian ј one in thirty).
constexpr int kLettersPerOtherMark = 150;
// ... and at least seven words in ten above ASCII are words of Cyrillic letters in a normal case.
constexpr int kCleanWordsIn = 7, kCleanWordsOutOf = 10;
// A text of Latin letters above ASCII is a Latin script's when plain ASCII words outnumber its other
// words this much (text garbled into Latin-1 letters has few ASCII words between them).
constexpr int kAsciiWordsPerLatinWord = 3;
// Russian writes ы or э about once in fifty letters; one in two hundred is Russian enough.
constexpr int kLettersPerRussianOnly = 200;
// Russian writes й щ ъ ы ь э ю я ё about once in twelve letters; Serbian and Macedonian never.
constexpr int kLettersPerNotSerbian = 50;

// A word in parts has a few of them, and its last part of capitals is an abbreviation's few letters.
constexpr int kCamelCaseParts = 4;
constexpr size_t kCamelCaseCapitals = 4;

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Marks that stand between words: the no-break space, quotes, dashes, the ellipsis.
bool IsTypographicMark(char32_t c) {
  return c == 0xA0 || c == 0xAB || c == 0xBB || (c >= 0x2010 && c <= 0x2015) || (c >= 0x2018 && c <= 0x201F) ||
         c == 0x2026 || c == 0x2039 || c == 0x203A;
}

// Characters above ASCII that are no letters: Latin-1 signs, general punctuation, currency, letterlike
// symbols (№ ™), arrows, mathematical and box signs.
bool IsSign(char32_t c) {
  return (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x206F) ||
         (c >= 0x20A0 && c <= 0x20CF) || c == 0x2116 || c == 0x2122 || (c >= 0x2190 && c <= 0x25FF);
}

bool IsWordCharacter(char32_t c) { return IsAsciiLetter(c) || (c >= 0x80 && !IsTypographicMark(c)); }

bool IsCyrillicLetter(char32_t c) { return (c >= 0x400 && c <= 0x45F) || c == 0x490 || c == 0x491; }
bool IsCyrillicUpper(char32_t c) { return (c >= 0x400 && c <= 0x42F) || c == 0x490; }
bool IsRussianLetter(char32_t c) { return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451; }
char32_t Lower(char32_t c) {
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c == 0x490) return 0x491;
  return c;
}

// Letters that Windows-1251 keeps at 0x80..0x9F, where Mac Cyrillic keeps the capitals.
bool ShowsMacCapital(char32_t c) {
  const int b = ByteOfChar(CodePage::Win1251, c);
  return b >= 0x80 && b <= 0x9F;
}

bool IsSmallRussian(char32_t c) { return (c >= 0x430 && c <= 0x44F) || c == 0x451; }

// Small letters of Serbian and Macedonian that Russian lacks: ђ ѓ ѕ ј љ њ ћ ќ џ.
bool IsSerbianSmall(char32_t c) {
  return c == 0x452 || c == 0x453 || c == 0x455 || (c >= 0x458 && c <= 0x45C) || c == 0x45F;
}
// Small Russian letters that Serbian and Macedonian lack: й щ ъ ы ь э ю я ё.
bool IsNotSerbianSmall(char32_t c) { return c == 0x439 || (c >= 0x449 && c <= 0x44F) || c == 0x451; }

// An opening quote is closed within the next hundred characters.
bool ClosedLater(const std::vector<char32_t>& chars, std::size_t at) {
  const char32_t open = chars[at];
  for (std::size_t i = at + 1; i < chars.size() && i < at + 100; ++i) {
    const char32_t c = chars[i];
    if ((open == 0x2018 && c == 0x2019) || (open == 0x201C && c == 0x201D) || (open == 0x201E && (c == 0x201C || c == 0x201D)))
      return true;
  }
  return false;
}

// Signs where a capital read through Mac Cyrillic leaves them: glued to the small letters of its word
// ("‘тол", "…сли"), or standing alone where a sentence starts ("‚ частности"). An opening quote that
// is closed later may lead a word; dashes and the ellipsis may stand alone.
int MisplacedMarks(const std::vector<char32_t>& chars) {
  int n = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (IsCyrillicLetter(c) || !ShowsMacCapital(c)) continue;
    const bool opening = c == 0x2018 || c == 0x201C || c == 0x201E;
    const bool loose = c == 0x2013 || c == 0x2014 || c == 0x2026;
    const char32_t next = i + 1 < chars.size() ? chars[i + 1] : 0;
    const bool wordStart = i == 0 || !IsCyrillicLetter(chars[i - 1]);
    if (IsSmallRussian(next) && wordStart && (!opening || !ClosedLater(chars, i))) {
      ++n;
      continue;
    }
    std::size_t k = i;
    while (k > 0 && (chars[k - 1] == ' ' || chars[k - 1] == '\t' || chars[k - 1] == 0xA0)) --k;
    const bool sentenceStart = k == 0 || chars[k - 1] == '.' || chars[k - 1] == '!' || chars[k - 1] == '?' ||
                               chars[k - 1] == '\n' || chars[k - 1] == '\r';
    if (sentenceStart && !loose && next == ' ' && i + 2 < chars.size() && IsSmallRussian(chars[i + 2])) ++n;
  }
  // A capital standing alone where Russian has none: glued to a sign or a Latin letter ("З*И" is «*»
  // read through Mac Cyrillic), or between small Russian words in mid-sentence ("файла С это": a dash).
  // After a Latin word it may start a sentence ("settime flags В этом поле": a field and its text).
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (!IsCyrillicUpper(chars[i])) continue;
    const char32_t before = i > 0 ? chars[i - 1] : ' ';
    const char32_t after = i + 1 < chars.size() ? chars[i + 1] : ' ';
    if (IsCyrillicLetter(before) || IsCyrillicLetter(after)) continue;
    auto glued = [](char32_t c) { return c > ' ' && c < 0x80 && c != '.' && c != '(' && c != ')' && c != ',' && c != ':'; };
    if (glued(before) || glued(after)) {
      ++n;
      continue;
    }
    if (before == ' ' && after == ' ' && i >= 2 && i + 2 < chars.size() && IsSmallRussian(chars[i + 2]) &&
        IsSmallRussian(chars[i - 2]))
      ++n;
    // "GNU/Linux С это": a name, then "С" or "Р" (Mac Cyrillic's dashes read as Windows-1251) before
    // "это", which no preposition takes; "X — это Y" is how Russian defines a thing.
    else if (before == ' ' && after == ' ' && i >= 2 && IsAsciiLetter(chars[i - 2]) &&
             (chars[i] == U'\u0421' || chars[i] == U'\u0420') && i + 4 < chars.size() && chars[i + 2] == U'\u044D' &&
             chars[i + 3] == U'\u0442' && chars[i + 4] == U'\u043E' &&
             (i + 5 == chars.size() || !IsCyrillicLetter(chars[i + 5])))
      ++n;
  }
  return n;
}

}  // namespace

void StandingReader::Add(char32_t c) {
  // "·" after a Cyrillic letter parts words ("Файл·отчёт"); after "Р" or "С" it is the second byte of
  // a UTF-8 "з" or "ч" read as Windows-1251.
  const bool middot = c == 0xB7 && length_ > 0 && length_ <= 64 && IsCyrillicLetter(word_[length_ - 1]) &&
                      word_[length_ - 1] != 0x420 && word_[length_ - 1] != 0x421;
  if (!IsWordCharacter(c) || middot) {
    EndWord();
    return;
  }
  if (length_ < 64) word_[length_] = c;
  ++length_;
  (c < 0x80 ? ascii_ : high_) = true;
  // A capital inside a word of small ASCII letters is no letter of a Latin script ("canСsubject" is a
  // dash read through Mac Cyrillic; Я is ß read as Windows-1251); such a word is no evidence of one.
  if (length_ > 1 && IsCyrillicUpper(c) && c != 0x42F && word_[0] >= 'a' && word_[0] <= 'z') oddCapital_ = true;
  if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7)) ++w_.latinLetters;
  if (c >= 0x400 && c <= 0x52F) ++w_.cyrillicAny;
}

void StandingReader::EndWord() {
  if (length_ == 0) return;
  // A sign or two standing alone ("50 €", "№ 5", "©") is no word.
  bool signsOnly = length_ <= 2;
  for (int i = 0; i < length_ && signsOnly; ++i) signsOnly = IsSign(word_[i]);
  if (signsOnly) {
    length_ = 0;
    ascii_ = high_ = oddCapital_ = false;
    return;
  }
  ++w_.words;
  if (ascii_ && !high_) ++w_.asciiWords;
  if (high_) {
    ++w_.highWords;
    if (ascii_ && !oddCapital_) ++w_.mixedWords;
  }
  const int n = length_ < 64 ? length_ : 64;
  bool cyrillic = !ascii_ && length_ <= 64;
  int upper = 0;
  for (int i = 0; i < n && cyrillic; ++i) {
    cyrillic = IsCyrillicLetter(word_[i]);
    upper += cyrillic && IsCyrillicUpper(word_[i]);
  }
  const bool normalCase = upper == 0 || upper == n || (upper == 1 && IsCyrillicUpper(word_[0])) ||
                          (cyrillic && CamelCaseRussian(std::u32string_view(word_, n)));
  bool russian = cyrillic && normalCase;
  for (int i = 0; i < n && russian; ++i) russian = IsRussianLetter(word_[i]);
  if (high_ && !ascii_ && !russian) ++w_.damagedWords;
  if (cyrillic && normalCase) {
    ++w_.cyrillicWords;
    w_.cyrillicLetters += n;
    if (upper == 1 && n > 1) ++w_.capitalizedWords;
    bool impossible = false;
    for (int i = 0; i < n && !impossible; ++i) {
      const char32_t c = Lower(word_[i]);
      const bool sign = c == 0x44A || c == 0x44C;
      if (i == 0) {
        impossible = (sign || c == 0x44B) && !LetterNamed(std::u32string_view(word_, n));
        continue;
      }
      const char32_t before = Lower(word_[i - 1]);
      const bool vowelBefore = before == 0x430 || before == 0x435 || before == 0x451 || before == 0x438 ||
                               before == 0x43E || before == 0x443 || before == 0x44B || before == 0x44D ||
                               before == 0x44E || before == 0x44F || before == 0x44A || before == 0x44C;
      impossible = sign && vowelBefore;
    }
    if (impossible) ++w_.impossibleWords;
    for (int i = 0; i < n; ++i) {
      const char32_t c = Lower(word_[i]);
      if (c == 0x44B || c == 0x44D) ++w_.russianOnly;
      if (IsNotSerbianSmall(c)) ++w_.notSerbian;
      if (c == 0x456 || c == 0x45E) ++w_.belarusianMarks;
      // A first letter is left out where a capital read through Mac Cyrillic can show so (Ђ, Љ, ђ, џ, ...).
      // Never њ, љ: they stand for Ь, Ъ, which begin no Russian word.
      const bool macCapital = ShowsMacCapital(word_[i]) && word_[i] != 0x459 && word_[i] != 0x45A;
      if (!IsRussianLetter(c) && (i > 0 || !macCapital)) {
        ++w_.otherCyrillicMarks;
        if (IsSerbianSmall(c)) ++w_.serbianMarks;
      } else if (c == 0x44A && i + 1 < n) {
        // Russian writes "ъ" only before е, ё, ю, я; Bulgarian before any letter.
        const char32_t next = Lower(word_[i + 1]);
        if (next != 0x435 && next != 0x451 && next != 0x44E && next != 0x44F) ++w_.otherCyrillicMarks;
      }
    }
  }
  length_ = 0;
  ascii_ = high_ = oddCapital_ = false;
}

StandingWords StandingReader::Finish() {
  EndWord();
  return w_;
}

StandingWords ReadStandingWin1251(const unsigned char* text, std::size_t length) {
  std::vector<char32_t> chars(length);
  for (std::size_t i = 0; i < length; ++i) chars[i] = CharOfByte(CodePage::Win1251, text[i]);
  return ReadStanding(chars);
}

StandingWords ReadStandingKoi8u(const unsigned char* text, std::size_t length) {
  std::vector<char32_t> chars;
  chars.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char b = text[i];
    char32_t c = CharOfByte(CodePage::Koi8r, b);
    switch (b) {  // where KOI8-U differs from KOI8-R
      case 0xA4: c = 0x454; break;
      case 0xA6: c = 0x456; break;
      case 0xA7: c = 0x457; break;
      case 0xAD: c = 0x491; break;
      case 0xB4: c = 0x404; break;
      case 0xB6: c = 0x406; break;
      case 0xB7: c = 0x407; break;
      case 0xBD: c = 0x490; break;
      default: break;
    }
    chars.push_back(c);
  }
  return ReadStanding(chars);
}

StandingWords ReadStandingUtf8(std::string_view utf8) {
  std::vector<char32_t> chars;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    const int n = DecodeUtf8(p + i, utf8.size() - i, c);
    if (n == 0) {
      chars.push_back(0xFFFD);
      ++i;
    } else {
      chars.push_back(c);
      i += static_cast<std::size_t>(n);
    }
  }
  return ReadStanding(chars);
}

StandingWords ReadStanding(const std::vector<char32_t>& chars) {
  StandingReader r;
  for (char32_t c : chars) r.Add(c);
  StandingWords w = r.Finish();
  w.damagedWords += MisplacedMarks(chars);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (IsAsciiLetter(c)) ++w.asciiLetters;
    if (c < 0x80) continue;
    if (!IsSign(c)) {
      ++w.highLetters;
      continue;
    }
    ++w.signs;
    // An ellipsis or a dash next to a quote is common ("…”", "—«"); other signs glued together are not.
    const char32_t before = i > 0 ? chars[i - 1] : 0;
    const bool soft = c == 0x2026 || before == 0x2026 ||
                      (c >= 0x2013 && c <= 0x2014) || (before >= 0x2013 && before <= 0x2014);
    if (before >= 0x80 && IsSign(before) && !soft) ++w.gluedSigns;
  }
  return w;
}

bool LooksLatinScript(const StandingWords& w) {
  if (w.highWords == 0) return false;
  if (2 * w.mixedWords >= w.highWords) return true;
  // Characters of Latin letters only, few of them among plain ASCII words ("La taille de bloc à ...").
  return w.cyrillicAny == 0 && w.latinLetters > 0 && w.asciiWords >= kAsciiWordsPerLatinWord * w.highWords;
}

bool LooksOtherCyrillic(const StandingWords& w) {
  // Most words are clean Cyrillic words (noise and garbled text have signs and capitals among their letters).
  const int ownWords = w.highWords - w.mixedWords;
  // Letters only Russian (and Belarusian) has are there as often as in Russian: the marks are damage
  // (Mac Cyrillic read twice shows "я" as "џ").
  const bool russianLetters = w.russianOnly * kLettersPerRussianOnly >= w.cyrillicLetters && w.belarusianMarks == 0;
  // Letters of Serbian among words that write letters Serbian lacks are damage too ("јак помочь":
  // "К" read through Mac Cyrillic twice).
  const bool serbianDamage = w.notSerbian * kLettersPerNotSerbian >= w.cyrillicLetters;
  const int marks = w.otherCyrillicMarks - (serbianDamage ? w.serbianMarks : 0);
  return marks > 0 && marks * kLettersPerOtherMark >= w.cyrillicLetters &&
         w.cyrillicWords * kCleanWordsOutOf >= ownWords * kCleanWordsIn && !russianLetters;
}

bool OnlyTypographicSigns(const StandingWords& w) {
  if (w.signs == 0 || w.highLetters > 0 || w.cyrillicAny > 0) return false;
  // Glued signs pass only in a text mostly of ASCII words ("a “b” c" with a few pairs of marks).
  return w.gluedSigns == 0 || w.asciiLetters >= 8 * w.signs;
}

namespace {

// ISO 8859-5 read as Windows-1251 shows a word of small letters as capitals Р..Я (its а..п) and small
// letters а..п (its р..я): each letter 16 code points below the one it stands for. A word of such
// letters whose reading there the letter model likes better is that page's word, not one in parts.
bool ShowsIso88595Word(std::u32string_view w) {
  std::u32string standing, reading;
  for (size_t i = 0; i < w.size(); ++i) {
    const char32_t c = w[i];
    const bool capital = c >= 0x420 && c <= 0x42F, small = c >= 0x430 && c <= 0x43F;
    if (!small && !capital && !(i == 0 && c >= 0x410 && c <= 0x41F)) return false;
    standing.push_back(c < 0x430 ? c + 0x20 : c);
    const char32_t read = c + 0x10;
    reading.push_back(read >= 0x410 && read < 0x430 ? read + 0x20 : read);
  }
  return CyrillicPairMean(reading) > CyrillicPairMean(standing);
}

bool IsRussianVowel(char32_t c) {
  const char32_t s = c >= 0x410 && c <= 0x42F ? c + 0x20 : c;
  return s == 0x430 || s == 0x435 || s == 0x451 || s == 0x401 || s == 0x438 || s == 0x43E || s == 0x443 ||
         s == 0x44B || s == 0x44D || s == 0x44E || s == 0x44F;
}

}  // namespace

bool CamelCaseRussian(std::u32string_view w) {
  auto upper = [](char32_t c) { return (c >= 0x410 && c <= 0x42F) || c == 0x401; };
  auto lower = [](char32_t c) { return (c >= 0x430 && c <= 0x44F) || c == 0x451; };
  if (w.size() < 2 || !upper(w[0])) return false;
  // The parts: a new one begins at each capital after a small letter.
  size_t lastBegin = w.size();
  while (lastBegin > 0 && upper(w[lastBegin - 1])) --lastBegin;
  const bool lastAllCapitals = lastBegin < w.size() && lastBegin > 0 && lower(w[lastBegin - 1]);
  int parts = 0;
  bool capitalAfterSmall = false;
  for (size_t begin = 0; begin < w.size();) {
    size_t end = begin + 1;
    // Mac Cyrillic read as Windows-1251 shows "я" as "Я" ("ЯвлЯющийсЯ"): no part begins with it.
    while (end < w.size() && !(upper(w[end]) && lower(w[end - 1]) && w[end] != 0x42F)) ++end;
    size_t capitals = 0;
    while (begin + capitals < end && upper(w[begin + capitals])) ++capitals;
    for (size_t i = begin + capitals; i < end; ++i)
      if (!lower(w[i])) return false;
    const bool last = end == w.size();
    if (capitals == end - begin) {
      if (!last || parts == 0 || capitals > kCamelCaseCapitals) return false;  // "АвтоВАЗ", "ДнепрОГЭС"
    } else if (capitals > (parts == 0 ? 2u : 1u)) {
      return false;  // "СПб" begins a word; "ШТХв" begins no part of one
    } else if (capitals == 1 && std::none_of(w.begin() + begin, w.begin() + end, IsRussianVowel)) {
      return false;  // a part of a word is a syllable or more: "Рд" is none
    } else if (capitals == 2 && !lastAllCapitals) {
      return false;  // "СПб" begins an abbreviation ("СПбГУ")
    }
    // Russian writes ъ and ь after a consonant only, and begins no part with them.
    for (size_t i = begin; i < end; ++i) {
      const char32_t s = w[i] >= 0x410 && w[i] <= 0x42F ? w[i] + 0x20 : w[i];
      if ((s == 0x44A || s == 0x44C) && (i == begin || IsRussianVowel(w[i - 1]))) return false;
    }
    capitalAfterSmall = capitalAfterSmall || parts > 0;
    ++parts;
    begin = end;
  }
  if (!capitalAfterSmall || parts > kCamelCaseParts) return false;
  return !ShowsIso88595Word(w);
}

bool LetterNamed(std::u32string_view w) {
  return w.size() == 2 && ((w[0] >= 0x410 && w[0] <= 0x42F && w[1] == w[0] + 0x20) || (w[0] == 0x401 && w[1] == 0x451));
}
