// "lw": Russian written in Latin letters back to Windows-1251, one character of look-ahead.
#include <cstring>

#include "engine/transliteration.h"
#include "engine/win1251_literal.h"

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

unsigned char FoldLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 0x20 : c; }
bool IsLowerLatin(unsigned char c) { return c >= 'a' && c <= 'z'; }

// Index among the four signs, 4 for the zero byte (which stands for nothing), -1 otherwise.
int SignIndex(unsigned char c) {
  if (c == 0) return 4;
  for (int i = 0; i < 4; ++i) {
    if (kSigns[i] == c) return i;
  }
  return -1;
}

// The single-letter form of a Latin letter, 0 when `c` is no Latin letter.
unsigned char SingleLetter(unsigned char c, int wAsVe) {
  const unsigned char lower = FoldLower(c);
  for (std::size_t i = 0; i < kSingleLatin.size; ++i) {
    if (kSingleLatin[i] != lower) continue;
    const std::size_t form = (i == 0 && wAsVe) ? kVeIndex : i;
    return IsLowerLatin(c) ? kSingleLower[form] : kSingleUpper[form];
  }
  return 0;
}

}  // namespace

int LatinToCyrillic(int wAsVe, int noSj, unsigned char* out, const unsigned char* in, int limit,
                    bool blankControls) {
  if (limit <= 2) return 0;
  unsigned char* o = out + std::strlen(reinterpret_cast<const char*>(out));
  int written = 0;
  auto put = [&](unsigned char c) {
    if (c != 0) {  // a zero stands for nothing
      *o++ = c;
      ++written;
    }
  };
  const int textEnd = limit - 2;  // positions 0..textEnd-1 are text
  auto read = [&](int p) -> unsigned char { return p < textEnd ? in[p] : 0; };

  unsigned char prev = 0xFF;
  bool on = true;
  int j = 0;
  unsigned char cur = read(0);
  unsigned char next = read(1);
  while (j + 2 < limit) {
    if (blankControls) {
      if (cur < 15) cur = ' ';
      if (next < 15) next = ' ';
    }
    if (cur == 0) break;
    int consumed = 1;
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
      } else if (SignIndex(next) >= 0) {
        put(next);
      } else if (unsigned char letter = SingleLetter(next, wAsVe)) {
        put(letter);
      } else {
        put(next);
      }
    } else if (cur == '^' || cur == '_') {
      consumed = 2;
      const int sign = SignIndex(next);
      if (sign == 4) {
        // the zero byte has no form
      } else if (sign >= 0) {
        put(cur == '^' ? kSignUpper[sign] : kSignLower[sign]);
      } else {
        put(cur);
      }
    } else {
      int pair = -1;
      const unsigned char first = FoldLower(cur), second = FoldLower(next);
      for (std::size_t p = 0; p < kPairFirst.size; ++p) {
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
    if (consumed == 2) {
      j += 2;
      cur = read(j);
    } else {
      j += 1;
      cur = next;
    }
    next = read(j + 1);
  }
  *o = 0;
  return written;
}
