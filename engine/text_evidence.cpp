#include "engine/text_evidence.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/unicode_pages.h"

namespace {

bool InRange(char32_t c, char32_t from, char32_t to) { return c >= from && c <= to; }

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
      {0xFE70, 0xFEFF},
      {0xFF21, 0xFF3A},   // full-width Latin, as CJK text writes it
      {0xFF41, 0xFF5A},
      {0xFF66, 0xFFDC},   // half-width Kana and Hangul
      {0x20000, 0x3134F},  // CJK extensions
  };
  for (const auto& r : kRanges)
    if (InRange(c, r[0], r[1])) return true;
  return false;
}

// Combining marks and joiners belong to the letter before them.
bool IsMark(char32_t c) {
  return InRange(c, 0x0300, 0x036F) || InRange(c, 0x0483, 0x0489) || c == 0x200C || c == 0x200D ||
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
  return Case::None;
}

bool IsRussianLetter(char32_t c) { return InRange(c, 0x410, 0x44F) || c == 0x401 || c == 0x451; }

// Letters Russian has and Serbian, Macedonian and Ukrainian lack: a text that writes them is Russian.
bool IsRussianOnly(char32_t c) {
  return c == 0x44B || c == 0x42B || c == 0x44D || c == 0x42D || c == 0x44A || c == 0x42A || c == 0x451 || c == 0x401;
}

// What Windows-1251 shows for a capital of Mac Cyrillic: a letter of Serbian or Macedonian in front of
// a Russian word ("Ѓорис" for "Борис").
bool IsMacCapitalAs1251(char32_t c) {
  switch (c) {
    case 0x402: case 0x403: case 0x453: case 0x409: case 0x40A: case 0x40C: case 0x40B: case 0x40F:
    case 0x452: case 0x459: case 0x45A: case 0x45C: case 0x45B: case 0x45F:
      return true;
    default:
      return false;
  }
}

// The letters of Windows-1251's upper half that are no Russian letters: after "Р" or "С" they are the
// second byte of a UTF-8 sequence read as Windows-1251 ("РЇ" for "Я").
bool IsUtf8TailAs1251(char32_t c) {
  const int b = ByteOfChar(CodePage::Win1251, c);
  return b >= 0x80 && b <= 0xBF && c != 0x401 && c != 0x451;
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
  return c == 0xB7 && before == Script::Latin && after == Script::Latin;  // Catalan "l·l"
}

struct Token {
  int begin = 0, end = 0;  // characters [begin, end) of the text
  int letters = 0, highLetters = 0, cyrillic = 0, nonRussian = 0, other = 0, digits = 0;
  bool high = false;    // holds a character above ASCII
  bool broken = false;  // shows the marks of a misreading
  bool macCapitalsOnly = true;  // every non-Russian Cyrillic letter is a Mac capital at the word's start
  bool russianOnly = false;
};

Token ReadToken(std::u32string_view text, int begin, int end) {
  Token t;
  t.begin = begin;
  t.end = end;
  unsigned scripts = 0;
  Script lastLetter = Script::None;
  bool signAfterLetter = false;  // a sign not allowed inside a word, after a letter of a bicameral script
  char32_t signChar = 0;
  bool lowerSeen = false;        // a small letter in the run of letters under way
  bool runStart = true;          // the next letter starts a run
  char32_t prev = 0;
  for (int i = begin; i < end; ++i) {
    const char32_t c = text[i];
    if (c >= 0x80) t.high = true;
    if (IsMark(c)) continue;
    const Script s = ScriptOf(c);
    if (s != Script::None) {
      ++t.letters;
      if (c >= 0x80) ++t.highLetters;
      if (IsBicameral(s)) scripts |= 1u << static_cast<int>(s);
      if (s == Script::Cyrillic) {
        ++t.cyrillic;
        if (!IsRussianLetter(c)) {
          ++t.nonRussian;
          if (!(runStart && IsMacCapitalAs1251(c))) t.macCapitalsOnly = false;
        }
        t.russianOnly = t.russianOnly || IsRussianOnly(c);
      }
      if (s == Script::Other) ++t.other;
      if (signAfterLetter && IsBicameral(s) && !IsInnerSign(signChar, lastLetter, s)) t.broken = true;
      signAfterLetter = false;
      const Case k = CaseOf(c);
      if (k == Case::Upper && lowerSeen && c >= 0x80) t.broken = true;
      if (k == Case::Lower) lowerSeen = true;
      if ((prev == 0x420 || prev == 0x421) && IsUtf8TailAs1251(c)) t.broken = true;
      if (IsUtf8LeadAs1252(prev) && IsUtf8TailAs1252(c)) t.broken = true;
      lastLetter = s;
      runStart = false;
    } else {
      if (IsDigit(c)) ++t.digits;
      if (IsDamageChar(c)) t.broken = true;
      if ((prev == 0x420 || prev == 0x421) && IsUtf8TailAs1251(c)) t.broken = true;
      if (IsUtf8LeadAs1252(prev) && IsUtf8TailAs1252(c)) t.broken = true;
      if (IsBicameral(lastLetter) && !signAfterLetter) {
        signAfterLetter = true;
        signChar = c;
      } else if (signAfterLetter && !IsInnerSign(c, lastLetter, lastLetter)) {
        signChar = c;  // the least allowed of the signs between two letters decides
      }
      // A run of letters ends at a sign (a hyphen starts a new capital: "Санкт-Петербург").
      lowerSeen = false;
      runStart = true;
    }
    prev = c;
  }
  if (std::popcount(scripts) > 1) t.broken = true;
  return t;
}

std::vector<Token> Tokens(std::u32string_view text) {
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

// The text writes another Cyrillic language: its words hold letters Russian lacks, and none of them
// shows a misreading's marks (a Mac Cyrillic capital read as Windows-1251 before Russian words is a
// misreading: "Ѓорис пришёл").
bool WritesOtherCyrillic(const std::vector<Token>& tokens) {
  bool nonRussian = false, macOnly = true, russianOnly = false;
  for (const Token& t : tokens) {
    if (!t.high) continue;
    if (t.broken) return false;
    if (t.nonRussian) nonRussian = true, macOnly = macOnly && t.macCapitalsOnly;
    russianOnly = russianOnly || t.russianOnly;
  }
  return nonRussian && !(macOnly && russianOnly);
}

enum class Look { Ascii, Signs, Clean, Damaged };

Look LookOf(const Token& t, bool otherCyrillic) {
  if (!t.high) return Look::Ascii;
  if (t.broken) return Look::Damaged;
  if (t.highLetters == 0) return Look::Signs;
  if (t.nonRussian > 0 && !otherCyrillic) return Look::Damaged;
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

std::string WhyNoRepairAligned(std::u32string_view before, std::u32string_view after) {
  const std::vector<Token> tokens = Tokens(before);
  const bool otherCyrillic = WritesOtherCyrillic(tokens);
  int changedClean = 0, keptClean = 0, mended = 0, signsToLetters = 0, lettersToSigns = 0, rereadLetters = 0;
  for (const Token& t : tokens) {
    int changedLetters = 0, keptLetters = 0;
    bool changed = false;
    for (int i = t.begin; i < t.end; ++i) {
      const bool letter = before[i] >= 0x80 && ScriptOf(before[i]) != Script::None;
      if (before[i] != after[i]) {
        changed = true;
        changedLetters += letter;
      } else {
        keptLetters += letter;
      }
    }
    const Look look = LookOf(t, otherCyrillic);
    if (!changed) {
      keptClean += look == Look::Clean;
      continue;
    }
    const Token now = ReadToken(after, t.begin, t.end);
    if (now.cyrillic > 0 && CyrillicBesideNumber(after, now)) return "puts letters beside a number";
    if (!t.broken && now.broken) return "breaks a word";
    if (now.letters < t.letters) ++lettersToSigns;
    switch (look) {
      case Look::Ascii: break;
      case Look::Signs:
        if (now.letters > 0) ++signsToLetters;
        break;
      case Look::Clean:
        if (changedLetters == 0) {
          ++mended;  // a sign glued to the word's letters becomes a letter: "…сли" for "Если"
        } else if (keptLetters > 0) {
          return "changes only some letters of a clean word";
        } else {
          ++changedClean;
          rereadLetters += now.cyrillic;
        }
        break;
      case Look::Damaged:
        ++mended;
        break;
    }
  }
  if (changedClean > 0 && keptClean > 0) return "changes some clean words and keeps others";
  if (mended == 0) {
    if (lettersToSigns > 0) return "turns letters into signs where nothing is damaged";
    if (signsToLetters > 0) return "turns signs into letters where nothing is damaged";
    if (rereadLetters < kMinRereadLetters) return "too short to tell";
  }
  return "";
}

}  // namespace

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
  return n.other >= kOtherScriptLetters && n.other * kOtherScriptShareDivisor >= n.letters();
}

std::string WhyNoRepair(std::u32string_view asItStands, std::u32string_view reading) {
  if (LooksOtherScript(CountScripts(asItStands))) return "the text is of another script";
  // A chain of byte tables, through a way in or not, reads character for character.
  if (asItStands.size() == reading.size()) return WhyNoRepairAligned(asItStands, reading);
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
