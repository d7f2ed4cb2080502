// Text that one program wrote and another read through the wrong page, undone by its characters: UTF-8
// read as Windows-1252, ISO 8859-1, Windows-1250, ISO 8859-2, Windows-1251, Mac Roman or a console page
// (IBM 437, IBM 850), once or twice over ("CafÃ© rÃ©sumÃ©", "Î•Î»Î»Î·Î½Î¹ÎºÎ¬", "╨┐╤Ç╨░╨▓╨╕╨╗╤î╨╜╨╛"),
// and DOS 866 shown by a console page. The evidence needs no dictionary: the characters written back in
// the page make valid UTF-8 sequences of characters above ASCII, which chance almost never gives.
// Word by word: a word that shows a misreading's marks and comes back clean is taken back, every other
// word stays as it is, so a misread line or field inside a correct text is repaired where it stands.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/recode/lost_bytes.h"

struct MisreadPage {
  const char* name;     // as iconv spells it, in small letters
  char16_t upper[128];  // bytes 0x80..0xFF; U+FFFD where the page leaves a byte undefined
};
const MisreadPage* MisreadPageNamed(std::string_view name);

// One misreading undone: the characters written in `through`, the bytes read as UTF-8 (`truly` null)
// or through `truly`.
struct MisreadStep {
  const MisreadPage* through = nullptr;
  const MisreadPage* truly = nullptr;
  bool operator==(const MisreadStep&) const = default;
};

// "windows-1252>utf-8", "ibm437>ibm866"; several joined by ",", the first undone first.
std::string StepsName(const std::vector<MisreadStep>& steps);
bool ParseSteps(std::string_view name, std::vector<MisreadStep>& steps);

// The text with the steps undone, word by word. `words` (when given) counts the words taken back by
// the last step; `lost` the letters given back where the page had lost a byte (U+FFFD where the
// characters do not tell). `tell`: the letters beside a place where several letters could have stood
// tell which (LostLettersOf); false leaves U+FFFD in every such place.
std::u32string UndoSteps(std::u32string_view text, const std::vector<MisreadStep>& steps, int* words = nullptr,
                         LostLetters* lost = nullptr, bool tell = true);

// The digits of Arabic script (U+0660..U+0669, U+06F0..U+06F9) as ASCII digits; any other character
// as it is.
char32_t ArabicDigitAsAscii(char32_t c);

// Letters of one script of its own (Hebrew, Arabic, Han, Thai, ...) and nothing else above ASCII: UTF-8
// gives such a word back whole, whatever its spelling shows ("ץבוק", Hebrew written backwards, puts a
// final letter first).
bool OneScriptOfItsOwn(std::u32string_view word);

// A letter with a diacritic that Europe's languages write often ("é", "ü", "ñ", "ł"...).
bool IsCommonAccentedLetter(char32_t c);

// The steps (one or two) that take back the most words of a text; empty when no step takes one back.
std::vector<MisreadStep> FindMisreading(std::u32string_view text);
