// UTF-16 and UTF-32 told from 8-bit text and UTF-8, the texts made by glibc's iconv.
#include <string>

#include "engine/pages/wide_unicode.h"
#include "tests/engine/test_support.h"

namespace {

std::string Convert(const char* to, const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(IconvConvert("UTF-8", to, utf8, out)) << to << ": " << utf8;
  return out;
}

const char* Form(const std::string& bytes) {
  const char* form = WideUnicodeForm(bytes);
  return form ? form : "none";
}

}  // namespace

// Real UTF-16 and UTF-32, with and without a byte order mark, in several scripts, are named.
TEST(WideUnicode, WideTextIsNamed) {
  const char* const texts[] = {"Привет, как дела? Всё хорошо.", "Hello, world", "漢字と仮名のまじった文章です",
                               "매일 아침 한국어 공부", "Γειά σου κόσμε", "Emoji 😀 and 🎄 here"};
  for (const char* t : texts) {
    EXPECT_STREQ(Form(Convert("UTF-16LE", "\uFEFF" + std::string(t))), "UTF-16LE") << t;
    EXPECT_STREQ(Form(Convert("UTF-16BE", "\uFEFF" + std::string(t))), "UTF-16BE") << t;
    EXPECT_STREQ(Form(Convert("UTF-32LE", "\uFEFF" + std::string(t))), "UTF-32LE") << t;
    EXPECT_STREQ(Form(Convert("UTF-32BE", "\uFEFF" + std::string(t))), "UTF-32BE") << t;
  }
  EXPECT_STREQ(Form(Convert("UTF-16LE", "Привет, как дела?")), "UTF-16LE");
  EXPECT_STREQ(Form(Convert("UTF-16BE", "Привет, как дела?")), "UTF-16BE");
  EXPECT_STREQ(Form(std::string("\xFF\xFE", 2)), "UTF-16LE");  // an empty text with its mark
}

// 8-bit text whose first two bytes happen to be a UTF-16 mark ("яю", "юя" in Windows-1251, "ю¤" in Mac
// Cyrillic) is not UTF-16.
TEST(WideUnicode, EightBitTextBeginningLikeAMarkIsNotWide) {
  const struct {
    const char* page;
    const char* text;
  } cases[] = {{"CP1251", "юя Привет, как дела?"}, {"CP1251", "яю и всё, что дальше"},
               {"CP1251", "яюбилей"}, {"MAC-CYRILLIC", "ю¤ письмо, которое пришло вчера"},
               {"MAC-CYRILLIC", "¤ю да"}};
  for (const auto& c : cases) {
    const std::string bytes = Convert(c.page, c.text);
    ASSERT_TRUE(bytes[0] == '\xFF' || bytes[0] == '\xFE') << c.text;
    EXPECT_STREQ(Form(bytes), "none") << c.page << ": " << c.text;
  }
}
