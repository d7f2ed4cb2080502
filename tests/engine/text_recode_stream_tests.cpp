// A text source recoded through a way in block by block against the whole-text form (FindWaysIn and
// RecodeTextThrough), fed in pieces so small that every UTF-8 sequence straddles a piece's edge.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/recode/text_recode_stream.h"
#include "engine/recode/ways_in.h"
#include "tests/engine/test_texts.h"

namespace {

// Bytes of `page` read as characters of that page, as UTF-8.
std::string AsUtf8(std::string_view bytes, CodePage page) {
  std::string out;
  for (unsigned char b : bytes) AppendUtf8(out, CharOfByte(page, b));
  return out;
}

// A UTF-8 text written in `page` (every character must be in it).
std::string InPage(std::string_view utf8, CodePage page) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    i += static_cast<std::size_t>(DecodeUtf8(p + i, utf8.size() - i, c));
    out.push_back(static_cast<char>(ByteOfChar(page, c)));
  }
  return out;
}

struct Streamed {
  std::string utf8;
  bool finished = false;
  TextRecodeStream::Stop stop = TextRecodeStream::Stop::None;
  bool wayHolds = false;
  std::size_t unfit = 0;
  char32_t firstUnfit = 0;
  unsigned long long failedOffset = 0;
};

Streamed Stream(std::string_view text, CodePage way, const std::string& variant, std::size_t feed) {
  Streamed out;
  TextRecodeStream stream(way, variant, 0, 0, [&](std::string_view piece) {
    out.utf8.append(piece);
    return true;
  });
  bool ok = true;
  for (std::size_t at = 0; at < text.size() && ok; at += feed) ok = stream.Feed(text.substr(at, feed));
  out.finished = ok && stream.Finish();
  out.stop = stream.stop();
  out.wayHolds = stream.WayHolds();
  out.unfit = stream.unfitCount();
  out.firstUnfit = stream.firstUnfit();
  out.failedOffset = stream.failedOffset();
  return out;
}

std::vector<std::string> Texts() {
  const std::string russian = RealTexts()[0] + "\n" + RealTexts()[1];
  const std::string utf8 = AsUtf8(russian, CodePage::Win1251);
  return {
      utf8,                                            // correct
      AsUtf8(utf8, CodePage::Win1251),                 // UTF-8 read as Windows-1251
      AsUtf8(utf8, CodePage::Koi8r),                   // ... as KOI8-R
      AsUtf8(russian, CodePage::Koi8r),                // Windows-1251 read as KOI8-R
      AsUtf8(utf8, CodePage::Win1251) + " 中文 😀 \x1A € ‰ №",  // characters no page or only some hold
      AsUtf8(russian, CodePage::Koi8r) + " Ђ конец",   // a letter KOI8-R lacks, at the end
      AsUtf8(russian, CodePage::Koi8r) + " ‰ ¤",       // signs KOI8-R lacks
      "=D0=9F=D1=80 " + utf8,                          // quoted-printable before it
      "Privet, mir! " + utf8 + " Schastye",            // Latin for "lw"
  };
}

TEST(TextRecodeStream, GivesTheWholeTextsResultInPiecesOfAnySize) {
  const std::vector<std::string> variants = {"",       "uw ",         "uw kw ",   "uw rx sc xr ", "kw ",
                                             "lw ",    "qw uw ",      "wu uw kw ", "uw wl ",      "kw ~>~koi8-r"};
  const CodePage ways[] = {CodePage::Win1251, CodePage::Koi8r, CodePage::Win1252, CodePage::Ibm866,
                           CodePage::MacCyrillic};
  int compared = 0, refused = 0;
  for (const std::string& text : Texts()) {
    ASSERT_TRUE(IsValidUtf8(text));
    const TextWays whole = FindWaysIn(text);
    for (const CodePage way : ways)
      for (const std::string& variant : variants) {
        const WholeText expected = RecodeTextThrough(whole, {true, way}, variant, 0, 0);
        for (const std::size_t feed : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{4096}, text.size()}) {
          SCOPED_TRACE("way " + std::string(CodePageName(way)) + ", variant \"" + variant + "\", pieces of " +
                       std::to_string(feed) + ", text " + text.substr(0, 40));
          const Streamed got = Stream(text, way, variant, feed);
          if (!expected.ok) {
            // Not a way of the text: stopped at a letter it lacks, or found out at the end.
            EXPECT_TRUE(got.stop == TextRecodeStream::Stop::WayLacks || (got.finished && !got.wayHolds));
            ++refused;
            continue;
          }
          ASSERT_TRUE(got.finished);
          EXPECT_TRUE(got.wayHolds);
          EXPECT_EQ(got.utf8, expected.utf8);
          EXPECT_EQ(got.unfit, expected.unfit.size());
          if (!expected.unfit.empty()) {
            EXPECT_EQ(got.firstUnfit, expected.unfit.front());
          }
          ++compared;
        }
      }
  }
  EXPECT_GT(compared, 0);
  EXPECT_GT(refused, 0);
}

TEST(TextRecodeStream, StopsWhereTheTextStopsBeingUtf8) {
  const std::string good = AsUtf8(AsUtf8(RealTexts()[0], CodePage::Win1251), CodePage::Win1251);
  const std::string text = good + "\xD0\x20 tail";
  for (const std::size_t feed : {std::size_t{1}, std::size_t{5}, text.size()}) {
    const Streamed got = Stream(text, CodePage::Win1251, "uw ", feed);
    EXPECT_FALSE(got.finished);
    EXPECT_EQ(got.stop, TextRecodeStream::Stop::NotUtf8);
    EXPECT_EQ(got.failedOffset, good.size());
  }
  // A sequence cut off by the end of the text is no UTF-8 either.
  const Streamed cut = Stream(good + "\xD0", CodePage::Win1251, "uw ", 4);
  EXPECT_EQ(cut.stop, TextRecodeStream::Stop::NotUtf8);
  EXPECT_EQ(cut.failedOffset, good.size());
}

TEST(TextRecodeStream, ALetterTheWayLacksStopsAtOnceASignLeavesItInDoubt) {
  // Letters only: Windows-1251 and KOI8-R hold all of them.
  const std::string base = AsUtf8(InPage("Съешь же этих мягких французских булок", CodePage::Win1251),
                                  CodePage::Koi8r);
  {
    TextRecodeStream stream(CodePage::Koi8r, "uw ", 0, 0, [](std::string_view) { return true; });
    EXPECT_TRUE(stream.Feed(base));
    EXPECT_FALSE(stream.WayInDoubt());
    EXPECT_FALSE(stream.Feed("Ђ"));
    EXPECT_EQ(stream.stop(), TextRecodeStream::Stop::WayLacks);
    EXPECT_EQ(stream.failedChar(), U'Ђ');
  }
  {
    // "‰": Windows-1251 holds it and every letter, KOI8-R does not: KOI8-R is no way of this text.
    TextRecodeStream stream(CodePage::Koi8r, "uw ", 0, 0, [](std::string_view) { return true; });
    EXPECT_TRUE(stream.Feed(base + " ‰"));
    EXPECT_TRUE(stream.WayInDoubt());
    EXPECT_TRUE(stream.Finish());
    EXPECT_FALSE(stream.WayHolds());
  }
}

}  // namespace
