// Shared helpers and texts of the engine tests.
#include <iconv.h>

#include <cstdio>
#include <mutex>

#include "engine/faithful/scoring.h"
#include "tests/engine/test_support.h"
#include "tests/engine/test_texts.h"

// Compares and prints byte strings, and supplies Windows-1251 texts that are fixed, random or
// garbled. SameBytes shows both strings through HexBytes when they differ. RandomRussianText sets
// up the detection tables before it draws from the word lists. Garble re-encodes a text with
// IconvConvert and hands the result to ThroughTables. Random choices come from the caller's
// generator, so the same seed and order of calls repeat the same texts.
std::string HexBytes(std::string_view bytes) {
  std::string out;
  char buf[5];
  // Unsigned, since a negative char would widen to int and print as FFFFFFC0 instead of C0.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
  }
  return out;
}

testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return testing::AssertionSuccess();
  // When one string is a prefix of the other, the loop stops at the shorter length: "ab" against
  // "abc" reports 2.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return testing::AssertionFailure() << "bytes differ at " << at << " (sizes " << actual.size() << " and "
                                     << expected.size() << ")\n  actual:   \"" << HexBytes(actual)
                                     << "\"\n  expected: \"" << HexBytes(expected) << "\"";
}

bool IconvConvert(const char* from, const char* to, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Four output bytes per input byte and 16 spare; iconv fails if the space runs out, and so does
  // this function.
  out.assign(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // After a failure out keeps its padded length, so its content counts only when the result is
  // true.
  if (rc == static_cast<std::size_t>(-1)) return false;
  // iconv lowers dstLeft by what it writes: 3 bytes in make a 28-byte buffer, 3 bytes out leave
  // 25, and 28 - 25 = 3 are kept.
  out.resize(out.size() - dstLeft);
  return true;
}

void EnsureDetectionTables() {
  static std::once_flag once;
  std::call_once(once, [] { InitDetectionTables(); });
}

std::string Bytes(const unsigned char* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// ---- texts ----

#include "engine/pages/filters.h"
#include "engine/faithful/scoring.h"

const std::vector<std::string>& RealTexts() {
  static const std::vector<std::string> texts = {
      W1251("Он был дома, когда пришло письмо. Мы все ждали его весь день, но никто не знал, что в нем. "
            "Когда он открыл конверт, на стол упал ключ и лист бумаги. Это был план старого дома у реки."),
      W1251("Если файл не открывается, проверьте, в какой кодировке он был записан. Часто текст, который "
            "пришел по почте, надо только перекодировать, и все снова можно читать без труда."),
      W1251("Зима в этом году пришла рано. Уже в начале ноября лег снег, и дети целый день катались с горы. "
            "По вечерам мы пили чай, читали книги и слушали, как за окном воет ветер."),
      W1251("Так или иначе, но мы не можем без них. Где он? Что с ним? Кто это был? Для нас это важно, "
            "и вы это знаете. Она сказала, что его нет, а он был тут еще утром, до обеда."),
      W1251("ВНИМАНИЕ! Сервер будет недоступен с 10:00 до 12:00 по московскому времени. Просим всех "
            "сохранить свою работу заранее. Если есть вопросы, пишите нам на почту.\r\nС уважением, отдел ИТ."),
      W1251("- Ну что, идем? - спросил он.\n- Идем, - ответила она. - Только мне надо взять сумку и ключи.\n"
            "Они вышли на улицу. Был тихий летний вечер, и на небе уже горели первые звезды."),
  };
  return texts;
}

std::string RandomRussianText(std::mt19937& rng, int words) {
  EnsureDetectionTables();
  const std::string* lists[] = {&g_dictWords2, &g_dictWords3, &g_dictWords4};
  static const char* const punct[] = {" ", " ", " ", " ", ", ", ". ", "! ", "? ", "\r\n", "\n", " - ", ": ", "\t", "1 "};
  std::string text;
  for (int i = 0; i < words; ++i) {
    const int kind = static_cast<int>(rng() % 10);
    std::string word;
    if (kind < 6) {
      const std::string& list = *lists[rng() % 3];
      const std::size_t len = list == g_dictWords2 ? 2 : list == g_dictWords3 ? 3 : 4;
      // Words stand one separator apart with none at the end: three two-letter words take 8 bytes,
      // and (8 + 1) / (2 + 1) = 3. The list must not be empty, or the modulo below divides by
      // zero.
      const std::size_t count = (list.size() + 1) / (len + 1);
      word = list.substr((rng() % count) * (len + 1), len);
    } else {
      const int len = 1 + static_cast<int>(rng() % 8);
      for (int k = 0; k < len; ++k) word += static_cast<char>(0xC0 + rng() % 32);
    }
    // Mostly lower case, now and then capitalised or Ё/ё.
    for (std::size_t k = 0; k < word.size(); ++k) {
      // Adding 0x20 turns a capital into its small letter (0xC0 into 0xE0), so the word must be in
      // capitals up to here. The first letter stays capital one time in four.
      if (k > 0 || rng() % 4 != 0) word[k] = static_cast<char>(static_cast<unsigned char>(word[k]) + 0x20);
    }
    // Added after the case loop, because the 0x20 step does not fit these two: 0xA8 + 0x20 is
    // 0xC8, the letter И.
    if (rng() % 30 == 0) word += rng() % 2 ? '\xB8' : '\xA8';
    text += word;
    text += punct[rng() % (sizeof punct / sizeof punct[0])];
  }
  return text;
}

std::string ThroughTables(std::string text, const std::vector<int>& ids) {
  for (int id : ids) {
    for (char& c : text) {
      const unsigned char b = static_cast<unsigned char>(c);
      // The tables are indexed from 0x80, so byte 0xC0 reads entry 0x40, and ASCII stays as it is.
      if (b >= 0x80) c = static_cast<char>(g_codePageTables[id][b - 0x80]);
    }
  }
  return text;
}

std::string Garble(const std::string& cp1251, std::mt19937& rng, std::string* how) {
  static const char* const pages[] = {"CP1251", "KOI8-R", "CP866", "ISO-8859-5", "MACCYRILLIC"};
  const char* page = pages[rng() % 5];
  std::string text = cp1251, encoded;
  if (IconvConvert("CP1251", page, cp1251, encoded)) text = encoded;
  std::vector<int> ids;
  // None to three tables, and the same one may come up twice.
  const int extra = static_cast<int>(rng() % 4);
  for (int i = 0; i < extra; ++i) ids.push_back(static_cast<int>(rng() % kTableCount));
  if (how) {
    *how = std::string("written in ") + page + ", then";
    for (int id : ids) *how += std::string(" ") + FilterCode(id);
  }
  return ThroughTables(text, ids);
}

std::string RandomBytes(std::mt19937& rng, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() % 256);
  return s;
}
