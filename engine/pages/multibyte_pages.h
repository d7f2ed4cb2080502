// The multi-byte pages of East Asia (GBK, Big5, Shift_JIS, EUC-JP, EUC-KR), known by the kind of
// character each of their codes stands for: enough to tell whether bytes are a text of such a page
// (every sequence a character of it, and its characters letters of its script) without holding the
// characters themselves.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// kRare: a letter of the page's extensions or second levels, which running text seldom writes.
enum MultibyteKind : unsigned char { kSign, kHan, kKana, kHangul, kRare };

// Codes from..to, all characters of one kind. A code is a byte alone, two bytes (lead << 8 | trail) or
// three in EUC-JP (0x8F, then 0x10000 | second << 8 | third).
struct MultibyteRun {
  uint32_t from, to;
  MultibyteKind kind;
};

struct MultibytePage {
  const char* name;
  std::span<const MultibyteRun> runs;
};
std::span<const MultibytePage> MultibytePages();

// What bytes are through a page: whether every byte above ASCII starts a character of it, and the
// characters above ASCII by kind.
struct MultibyteReading {
  bool valid = false;
  int han = 0, kana = 0, hangul = 0, rare = 0, signs = 0;
  int letters() const { return han + kana + hangul; }
};
MultibyteReading ReadMultibyte(const MultibytePage& page, std::string_view bytes);
