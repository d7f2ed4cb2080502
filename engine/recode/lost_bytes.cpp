/*
 * Turns UTF-8 that came through a code page back into Windows-1251, guessing the letters whose
 * second byte was lost. A first pass writes one byte for each sequence or stray byte and notes a
 * slot where a D0 or D1 lead lost its second byte. A second pass takes the slots word by word,
 * tries their possible letters and keeps the most frequent word the dictionary knows, or writes
 * the unknown mark. Last, the kept-aside characters are merged with the unknown letters, which
 * relies on the slots standing in output order.
 */
#include "engine/recode/lost_bytes.h"

#include <algorithm>
#include <vector>

#include "engine/accurate/word_forms.h"
#include "engine/pages/utf8.h"
#include "engine/accurate/word_frequency.h"
#include "engine/recode/ways_in.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsRussianLetterByte(unsigned char b) { return b >= 0xC0 || b == 0xA8 || b == 0xB8; }
bool IsAsciiLetterOrDigit(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// A byte the page leaves undefined reads as the C1 control of its number (the C1 controls are the only
// characters of 0x80..0x9F that stand for themselves).
bool Undefined(CodePage page, int b) { return CharOfByte(page, static_cast<unsigned char>(b)) == static_cast<char32_t>(b); }

// The Windows-1251 bytes of the Russian letters that `lead` and a byte `page` lacks can make.
std::vector<unsigned char> Candidates(CodePage page, unsigned char lead) {
  // For Windows-1252 (lacking 0x81, 0x8D, 0x8F, 0x90, 0x9D) the lead D0 gives Ё, А and Н, and D1
  // gives с, э and я. The list may be empty: Windows-1251 lacks 0x98, and D1 98 is ј, no Russian
  // letter.
  std::vector<unsigned char> out;
  for (int b = 0x80; b <= 0x9F; ++b) {
    if (!Undefined(page, b)) continue;
    const unsigned char seq[2] = {lead, static_cast<unsigned char>(b)};
    char32_t c = 0;
    if (DecodeUtf8(seq, 2, c) != 2) continue;
    const int w = ByteOfChar(CodePage::Win1251, c);
    if (w >= 0 && IsRussianLetterByte(static_cast<unsigned char>(w))) out.push_back(static_cast<unsigned char>(w));
  }
  return out;
}

// The Windows-1251 byte of each character below U+0800 (a two-byte sequence's), -1 where it has none.
const short* Win1251OfTwoByteChars() {
  // Built once, on the first call. A two-byte sequence carries 5 + 6 bits, at most 0x7FF, so a
  // lookup never leaves the table.
  static const std::vector<short> table = [] {
    std::vector<short> t(0x800);
    for (char32_t c = 0; c < 0x800; ++c) t[c] = static_cast<short>(ByteOfChar(CodePage::Win1251, c));
    return t;
  }();
  return table.data();
}

struct Slot {
  // Stays true to the end, since a guess replaces one byte with one byte.
  size_t at = 0;  // in the output
  std::vector<unsigned char> candidates;
  size_t asideAt = 0;  // the output's kept-aside characters before it
};

}  // namespace

bool PageLosesBytes(CodePage page) {
  for (int b = 0x80; b <= 0x9F; ++b)
    if (Undefined(page, b)) return true;
  return false;
}

std::string Utf8SequencesToWin1251Restoring(std::string_view bytes, CodePage page, unsigned char unknownMark,
                                            std::vector<char32_t>* aside, LostLetters* counts, bool unfitAside) {
  const std::vector<unsigned char> leadCandidates[2] = {Candidates(page, 0xD0), Candidates(page, 0xD1)};
  // One byte out for each sequence or byte read: the result is never longer than the bytes.
  std::string out(bytes.size(), '\0');
  char* const o = out.data();
  size_t w = 0;
  const short* const twoByte = Win1251OfTwoByteChars();
  std::vector<char32_t> outAside;
  std::vector<Slot> slots;
  size_t nextAside = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  // Must run once for each kAsideByte read, or the later characters would go to the wrong marks.
  // With `keep` false the character is used up but not passed on: it only marked a lost byte.
  auto takeAside = [&](bool keep) {
    if (!aside || nextAside >= aside->size()) return char32_t{kReplacement};
    const char32_t c = (*aside)[nextAside++];
    if (keep) outAside.push_back(c);
    return c;
  };
  for (size_t i = 0; i < n;) {
    // The commonest: ASCII and two-byte sequences of characters Windows-1251 holds, in one tight loop.
    for (; i + 1 < n; ++w) {
      const unsigned char b0 = p[i], b1 = p[i + 1];
      if (b0 < 0x80 && b0 != kAsideByte) {
        o[w] = static_cast<char>(b0);
        ++i;
        continue;
      }
      if (b0 < 0xC2 || b0 > 0xDF || (b1 & 0xC0) != 0x80) break;
      // D0 98 gives 0x10 << 6 | 0x18 = 0x418, the letter И, byte 0xC8.
      const short to = twoByte[(b0 & 0x1F) << 6 | (b1 & 0x3F)];
      if (to < 0) break;
      o[w] = static_cast<char>(to);
      i += 2;
    }
    if (i >= n) break;
    const unsigned char b = p[i];
    if (b < 0x80) {
      if (b == kAsideByte) takeAside(true);
      o[w++] = static_cast<char>(b);
      ++i;
      continue;
    }
    const bool followed = i + 1 < n && IsUtf8Continuation(p[i + 1]);
    if (followed && b >= 0xC2 && b <= 0xDF) {
      // The commonest case: a two-byte sequence, its byte looked up at once.
      const int c = (b & 0x1F) << 6 | (p[i + 1] & 0x3F);
      const short to = twoByte[c];
      if (to >= 0) {
        o[w++] = static_cast<char>(to);
        i += 2;
      } else if (unfitAside) {
        o[w++] = static_cast<char>(kAsideByte);
        outAside.push_back(static_cast<char32_t>(c));
        i += 2;
      } else {
        o[w++] = static_cast<char>(b);
        ++i;
      }
      continue;
    }
    if ((b == 0xD0 || b == 0xD1) && !followed) {
      const unsigned char next = i + 1 < n ? p[i + 1] : 0;
      bool lost = false;
      size_t width = 1;
      // A mark written for the lost byte is swallowed with the lead (width 2); where the byte was
      // simply dropped, what follows is read by itself (width 1). A lead before an ASCII letter or
      // digit does not count as a loss and is copied as it stands.
      if (next == '?') {
        lost = true, width = 2;
      } else if (next == kAsideByte && (!aside || (nextAside < aside->size() && (*aside)[nextAside] == kReplacement))) {
        lost = true, width = 2;
      } else if (i + 1 >= n || Utf8LeadOf(next).length > 1 || (next < 0x80 && !IsAsciiLetterOrDigit(next))) {
        lost = true;
      }
      if (lost) {
        if (width == 2 && next == kAsideByte) takeAside(false);
        Slot s;
        s.at = w;
        s.candidates = leadCandidates[b - 0xD0];
        s.asideAt = outAside.size();
        slots.push_back(std::move(s));
        const std::vector<unsigned char>& candidates = slots.back().candidates;
        o[w++] = static_cast<char>(candidates.empty() ? unknownMark : candidates.front());
        i += width;
        continue;
      }
    }
    char32_t c = 0;
    const int len = DecodeUtf8(p + i, n - i, c);
    const int to = len > 1 ? ByteOfChar(CodePage::Win1251, c) : -1;
    if (to >= 0) {
      o[w++] = static_cast<char>(to);
      i += static_cast<size_t>(len);
    } else if (len > 1 && unfitAside) {
      o[w++] = static_cast<char>(kAsideByte);
      outAside.push_back(c);
      i += static_cast<size_t>(len);
    } else {
      o[w++] = static_cast<char>(b);
      ++i;
    }
  }
  out.resize(w);
  // The lost letters of each word together: every choice of theirs (a word seldom lost more than two),
  // the likeliest word the dictionary knows.
  std::vector<bool> unknown(slots.size(), false);
  auto inWord = [&](size_t at) { return IsRussianLetterByte(static_cast<unsigned char>(out[at])); };
  constexpr size_t kMostChoices = 256;
  for (size_t k = 0; k < slots.size();) {
    size_t from = slots[k].at, to = slots[k].at + 1;
    while (from > 0 && inWord(from - 1)) --from;
    while (to < out.size() && inWord(to)) ++to;
    size_t last = k + 1;
    while (last < slots.size() && slots[last].at < to) ++last;
    size_t choices = 1;
    // The cap keeps the product from overflowing, and 257 means too many to try. With three
    // candidates each, five lost letters make 243 choices and are tried; six would make 729, so
    // all six become unknown. A slot without candidates makes the product 0, with the same result
    // for its word.
    for (size_t j = k; j < last; ++j) choices = std::min(kMostChoices + 1, choices * slots[j].candidates.size());
    std::string word = out.substr(from, to - from);
    long best = -1;
    double bestFrequency = 0;
    for (size_t choice = 0; choices <= kMostChoices && choice < choices; ++choice) {
      size_t rest = choice;
      for (size_t j = k; j < last; ++j) {
        const std::vector<unsigned char>& c = slots[j].candidates;
        // The choice is read as a number with one digit per slot: with three candidates each,
        // choice 5 takes the third letter (5 % 3 = 2) for the first slot and the second (5 / 3 =
        // 1) for the next.
        word[slots[j].at - from] = static_cast<char>(c[rest % c.size()]);
        rest /= c.size();
      }
      const auto* w = reinterpret_cast<const unsigned char*>(word.data());
      if (WordFormClasses(w, static_cast<int>(word.size())) == 0) continue;
      const double f = WordLogFrequency(w, static_cast<int>(word.size()));
      // On equal frequency the earlier choice stays.
      if (best < 0 || f > bestFrequency) best = static_cast<long>(choice), bestFrequency = f;
    }
    size_t rest = best < 0 ? 0 : static_cast<size_t>(best);
    for (size_t j = k; j < last; ++j) {
      const std::vector<unsigned char>& c = slots[j].candidates;
      if (best < 0) {
        out[slots[j].at] = static_cast<char>(unknownMark);
        unknown[j] = true;
      } else {
        out[slots[j].at] = static_cast<char>(c[rest % c.size()]);
        rest /= c.size();
      }
    }
    k = last;
  }
  LostLetters found;
  for (size_t k = 0; k < slots.size(); ++k) (unknown[k] ? found.unknown : found.guessed) += 1;
  // The unknown ones stand as U+FFFD among the kept-aside characters.
  if (aside) {
    std::vector<char32_t> merged;
    size_t from = 0;
    for (size_t k = 0; k < slots.size(); ++k) {
      // Only a kAsideByte mark needs a character in the list. With two characters kept and an
      // unknown slot whose asideAt is 1, U+FFFD goes between them.
      if (!unknown[k] || unknownMark != kAsideByte) continue;
      while (from < slots[k].asideAt) merged.push_back(outAside[from++]);
      merged.push_back(kReplacement);
    }
    while (from < outAside.size()) merged.push_back(outAside[from++]);
    *aside = std::move(merged);
  }
  if (counts) *counts = found;
  return out;
}
