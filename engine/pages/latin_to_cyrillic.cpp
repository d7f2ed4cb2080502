// "lw": Russian written in Latin letters back to Windows-1251, one character of look-ahead.
#include <cstring>

#include "engine/pages/transliteration.h"
#include "engine/pages/win1251_literal.h"

namespace {

constexpr auto kSingleLatin = Win1251("wvabcdefghijklmnopqrstuxyz");
constexpr auto kSingleLower = Win1251("щвабцдефгхийклмнопщрстухыз");
constexpr auto kSingleUpper = Win1251("ЩВАБЦДЕФГХИЙКЛМНОПЩРСТУХЫЗ");
constexpr int kVeIndex = 1;  // "v" gives в; "w" gives it too with "W as Ve"

constexpr auto kPairFirst = Win1251("sjjjjjjyyyzcse");
constexpr auto kPairSecond = Win1251("jeuao'`uaohhh'");
constexpr auto kPairLower = Win1251("щеюяёййюяёжчшэ");
constexpr auto kPairUpper = Win1251("ЩЕЮЯЁЙЙЮЯЁЖЧШЭ");
constexpr int kPairSj = 0;

constexpr auto kSigns = Win1251("@'`~");
constexpr auto kSignLower = Win1251("эььъ");
constexpr auto kSignUpper = Win1251("ЭЬЬЪ");

constexpr int FoldLower(int c) { return (c >= 'A' && c <= 'Z') ? c + 0x20 : c; }
constexpr bool IsLowerLatin(int c) { return c >= 'a' && c <= 'z'; }

// A character of the text, or the end of the text (which the window forms meet as a zero byte).
constexpr int kEnd = 256;
// A zero byte inside a document ends one text and starts the next: the character before it sees the
// end of a text, the zero itself is written, and behind it the rules start afresh. So a document shows
// up to its first zero exactly what the window shows, and nothing is lost.
constexpr int kZero = 257;

// Index among the four signs, 4 for the end of the text (which stands for nothing), -1 otherwise.
int SignIndex(int c) {
  if (c == kEnd) return 4;
  for (int i = 0; i < 4; ++i) {
    if (kSigns[i] == c) return i;
  }
  return -1;
}

// Where each ASCII character stands in the single-letter texts (-1: no Latin letter), and which
// characters may begin a combination: looked up once instead of searched at every character.
struct Lookup {
  signed char letter[128] = {};
  bool pairStart[128] = {};
};
constexpr Lookup MakeLookup() {
  Lookup l;
  for (int c = 0; c < 128; ++c) {
    l.letter[c] = -1;
    for (std::size_t i = 0; i < kSingleLatin.size; ++i) {
      if (kSingleLatin[i] == FoldLower(c)) l.letter[c] = static_cast<signed char>(i);
    }
    for (std::size_t p = 0; p < kPairFirst.size; ++p) {
      if (kPairFirst[p] == FoldLower(c)) l.pairStart[c] = true;
    }
  }
  return l;
}
constexpr Lookup kLookup = MakeLookup();

// The single-letter form of a Latin letter, 0 when `c` is no Latin letter.
unsigned char SingleLetter(int c, int wAsVe) {
  if (c < 0 || c >= 128 || kLookup.letter[c] < 0) return 0;
  const int i = kLookup.letter[c];
  const int form = (i == 0 && wAsVe) ? kVeIndex : i;
  return IsLowerLatin(c) ? kSingleLower[static_cast<std::size_t>(form)] : kSingleUpper[static_cast<std::size_t>(form)];
}


// The rules over one stretch of text. `read(p)` gives the character at p, kEnd at the end of the text,
// or -1 when it lies beyond what this call may see (the document form in blocks); the loop then stops
// before the character at `j` and returns j, the bytes consumed. `put` receives each written byte.
template <typename Read, typename Put>
std::size_t Transliterate(LatinToCyrillicState& state, int wAsVe, int noSj, bool blankControls, std::size_t end,
                          Read&& read, Put&& put) {
  int prev = state.prev;
  bool on = state.on;
  std::size_t j = 0;
  while (j < end) {
    int cur = read(j), next = read(j + 1);
    if (cur < 0 || next < 0) break;  // the look-ahead comes with the next block
    if (blankControls) {
      if (cur < 15) cur = ' ';
      if (next < 15) next = ' ';
    }
    if (cur == kEnd) break;
    std::size_t consumed = 1;
    if (cur == kZero) {
      put(0);
      prev = 0xFF;
      on = true;
      j += 1;
      continue;
    }
    const bool zeroNext = next == kZero;
    if (zeroNext) next = kEnd;
    if (!on) {
      if (cur == '\\' && next == ' ') {
        on = true;
        consumed = 2;
      } else {
        put(cur);
      }
    } else if (cur == '\\') {
      consumed = 2;
      if (next == ' ') {
        on = false;
      } else if (next == '\\') {
        put('\\');
      } else if (const int sign = SignIndex(next); sign >= 0) {
        if (sign < 4) put(next);  // the end of the text stands for nothing
      } else if (unsigned char letter = SingleLetter(next, wAsVe)) {
        put(letter);
      } else {
        put(next);
      }
    } else if (cur == '^' || cur == '_') {
      consumed = 2;
      const int sign = SignIndex(next);
      if (sign == 4) {
        // the end of the text has no form
      } else if (sign >= 0) {
        put(cur == '^' ? kSignUpper[sign] : kSignLower[sign]);
      } else {
        put(cur);
      }
    } else {
      int pair = -1;
      const int first = FoldLower(cur), second = FoldLower(next);
      const bool mayPair = cur < 128 && kLookup.pairStart[cur];
      for (std::size_t p = 0; mayPair && p < kPairFirst.size; ++p) {
        if (p == kPairSj && noSj) continue;
        if (kPairFirst[p] == first && kPairSecond[p] == second) {
          pair = static_cast<int>(p);
          break;
        }
      }
      const int sign = SignIndex(cur);
      if (pair >= 0) {
        consumed = 2;
        put(((cur & 0x20) && (next & 0x20)) ? kPairLower[pair] : kPairUpper[pair]);
      } else if (sign >= 0 && sign < 4) {
        if ((cur == '\'' || cur == '`') && (prev < 0x40 || prev > 0x7A)) {
          put(cur);  // a quote after a blank or at the start stays a quote
        } else if (IsLowerLatin(prev) || IsLowerLatin(next)) {
          put(kSignLower[sign]);
        } else {
          put(kSignUpper[sign]);
        }
      } else if (unsigned char letter = SingleLetter(cur, wAsVe)) {
        put(letter);
      } else {
        put(cur);
      }
    }
    prev = cur;
    // A rule that took the end of the text as its second character ends the text: nothing behind
    // the end is ever read (a window may hold leftovers there). A document's zero is not taken.
    if (consumed == 2 && next == kEnd) {
      if (!zeroNext) break;
      consumed = 1;
    }
    j += consumed;
  }
  state.prev = static_cast<unsigned char>(prev);
  state.on = on;
  return j;
}

}  // namespace

int LatinToCyrillic(int wAsVe, int noSj, unsigned char* out, const unsigned char* in, int limit,
                    bool blankControls) {
  if (limit <= 2) return 0;
  unsigned char* o = out + std::strlen(reinterpret_cast<const char*>(out));
  int written = 0;
  const std::size_t textEnd = static_cast<std::size_t>(limit) - 2;  // positions 0..textEnd-1 are text
  // The window's text ends at its first zero byte (with blank controls a zero is a blank instead,
  // and only the limit ends the text).
  auto read = [&](std::size_t p) -> int {
    const unsigned char c = p < textEnd ? in[p] : 0;
    if (c == 0) return blankControls ? 0 : kEnd;
    return c;
  };
  LatinToCyrillicState state;
  Transliterate(state, wAsVe, noSj, blankControls, textEnd, read, [&](int c) {
    *o++ = static_cast<unsigned char>(c);
    ++written;
  });
  *o = 0;
  return written;
}

std::size_t LatinToCyrillicBlock(LatinToCyrillicState& state, int wAsVe, int noSj, const unsigned char* in,
                                 std::size_t n, bool final, unsigned char* out, std::size_t& written) {
  std::size_t w = 0;
  auto read = [&](std::size_t p) -> int {
    if (p < n) return in[p] == 0 ? kZero : in[p];
    return final ? kEnd : -1;
  };
  const std::size_t consumed =
      Transliterate(state, wAsVe, noSj, false, n, read, [&](int c) { out[w++] = static_cast<unsigned char>(c); });
  written = w;
  return final ? n : consumed;
}
