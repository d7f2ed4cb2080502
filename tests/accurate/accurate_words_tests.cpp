// The compiled-in word forms (checked against libhunspell) and the share of known letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/accurate/exact.h"
#include "engine/accurate/sample.h"
#include "engine/accurate/word_forms.h"
#include "engine/accurate/word_frequency.h"
#include "engine/pages/filters.h"
#include "tests/accurate/accurate_support.h"

#ifdef VELTRIX_HAVE_HUNSPELL
#include <hunspell.hxx>
#endif

namespace {

int Classes(const std::string& utf8) {
  const std::string w = Cp1251(utf8);
  return WordFormClasses(reinterpret_cast<const unsigned char*>(w.data()), static_cast<int>(w.size()));
}

AccurateSample SampleOf(const std::string& cp1251) {
  AccurateSample s;
  BuildAccurateSample(reinterpret_cast<const unsigned char*>(cp1251.data()), static_cast<int>(cp1251.size()), s);
  return s;
}

const unsigned char* Identity() {
  static unsigned char t[128];
  for (int i = 0; i < 128; ++i) t[i] = static_cast<unsigned char>(0x80 + i);
  return t;
}

double Share1251(const std::string& cp1251) {
  const AccurateSample s = SampleOf(cp1251);
  return KnownShare(s, Identity());
}
double Share(const std::string& utf8) { return Share1251(Cp1251(utf8)); }

TEST(WordForms, KnowsInflectedFormsInAnyCase) {
  for (const char* w : {"дом", "домами", "ДОМАМИ", "Домами", "пришёл", "пришел", "позвоните", "в", "и"})
    EXPECT_TRUE(Classes(w) & kFormCommon) << w;
  for (const char* w : {"дмоами", "кгдщ", "ж", "превед"}) EXPECT_EQ(Classes(w), 0) << w;
  EXPECT_GT(WordFormCount(), 1000000u);
}

TEST(WordForms, KnowsHowTheDictionaryWritesNamesAndAbbreviations) {
  EXPECT_EQ(Classes("москва"), kFormName);
  EXPECT_EQ(Classes("СССР"), kFormAbbreviation);
}

TEST(WordForms, YoOnlyWhereTheDictionaryWritesIt) {
  EXPECT_TRUE(Classes("ёлка") & kFormCommon);
  EXPECT_TRUE(Classes("елка") & kFormCommon);  // texts often write е for ё
  EXPECT_EQ(Classes("ёсть"), 0);               // but not ё for е
  EXPECT_EQ(Classes("Ёсли"), 0);
}

TEST(WordForms, AnyByteButARussianLetterMakesAWordUnknown) {
  EXPECT_EQ(Classes("до-ма"), 0);
  EXPECT_EQ(Classes("д0м"), 0);
  EXPECT_EQ(WordFormClasses(nullptr, 0), 0);
}

// The automaton answers as the expanded list it was made from: every listed word, in small letters and
// in capitals, has exactly the classes of its lines; its beginnings and its lengthenings that are not
// listed have none.
TEST(WordForms, AnswersAsTheExpandedList) {
  std::ifstream file(VELTRIX_WORD_FORMS_LIST);
  ASSERT_TRUE(file) << VELTRIX_WORD_FORMS_LIST;
  std::vector<std::pair<std::string, int>> lines;
  std::string word;
  int cls;
  while (file >> word >> cls) lines.emplace_back(word, 1 << cls);
  ASSERT_GT(lines.size(), 1000000u);
  std::sort(lines.begin(), lines.end());
  std::vector<std::pair<std::string, int>> listed;  // each word once, with all its classes
  for (const auto& [w, c] : lines) {
    if (!listed.empty() && listed.back().first == w) listed.back().second |= c;
    else listed.emplace_back(w, c);
  }
  auto classesOf = [&](const std::string& w) {
    const auto it = std::lower_bound(listed.begin(), listed.end(), std::make_pair(w, 0));
    return it != listed.end() && it->first == w ? it->second : 0;
  };
  auto lookUp = [](const std::string& w) {
    return WordFormClasses(reinterpret_cast<const unsigned char*>(w.data()), static_cast<int>(w.size()));
  };
  int unlisted = 0;
  for (const auto& [w, c] : listed) {
    ASSERT_EQ(lookUp(w), c) << Hex(w);
    std::string upper = w;
    for (char& b : upper) b = static_cast<char>(b == '\xB8' ? 0xA8 : static_cast<unsigned char>(b) - 0x20);
    ASSERT_EQ(lookUp(upper), c) << Hex(upper);
    const std::string shorter = w.substr(0, w.size() - 1);
    ASSERT_EQ(lookUp(shorter), classesOf(shorter)) << Hex(shorter);
    for (const char last : {'\xE0', '\xF1', '\xFF'}) {
      const std::string longer = w + last;
      const int expected = classesOf(longer);
      unlisted += expected == 0;
      ASSERT_EQ(lookUp(longer), expected) << Hex(longer);
    }
  }
  EXPECT_GT(unlisted, 1000000);
}

#ifdef VELTRIX_HAVE_HUNSPELL
// hunspell folds nothing: a form of ours is right if hunspell takes it in some case, with or without ё.
bool HunspellKnows(Hunspell& h, std::string w1251) {
  std::string utf8;
  auto spell = [&](const std::string& w) {
    utf8.clear();
    for (unsigned char c : w) {
      const unsigned code = c >= 0xC0 ? 0x410 + (c - 0xC0) : c == 0xA8 ? 0x401 : c == 0xB8 ? 0x451 : c;
      if (code < 0x80) { utf8 += static_cast<char>(code); continue; }
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    return h.spell(utf8);
  };
  std::string title = w1251, upper = w1251;
  for (auto& c : upper) if (static_cast<unsigned char>(c) >= 0xE0) c = static_cast<char>(c - 0x20);
  if (static_cast<unsigned char>(title[0]) >= 0xE0) title[0] = static_cast<char>(title[0] - 0x20);
  for (const std::string& form : {w1251, title, upper}) {
    if (spell(form)) return true;
    for (size_t i = 0; i < form.size(); ++i) {  // е that the dictionary writes as ё
      const unsigned char c = form[i];
      if (c != 0xE5 && c != 0xC5) continue;
      std::string yo = form;
      yo[i] = static_cast<char>(c == 0xE5 ? 0xB8 : 0xA8);
      if (spell(yo)) return true;
    }
  }
  return false;
}

TEST(WordForms, EveryFormOfTheSetIsAWordOfHunspell) {
  Hunspell h(VELTRIX_HUNSPELL_AFF, VELTRIX_HUNSPELL_DIC);
  std::ifstream list(VELTRIX_WORD_FORMS_LIST);
  ASSERT_TRUE(list) << VELTRIX_WORD_FORMS_LIST;
  std::vector<std::string> words;
  std::string word;
  int cls;
  while (list >> word >> cls) words.push_back(word);
  ASSERT_GT(words.size(), 1000000u);
  std::mt19937 rng(1234);
  const int trials = std::max(VELTRIX_TEST_TRIALS * 10, 1000);
  for (int t = 0; t < trials; ++t) {
    const std::string& w = words[rng() % words.size()];
    EXPECT_TRUE(HunspellKnows(h, w)) << "seed 1234 trial " << t << ": " << Hex(w);
    EXPECT_NE(WordFormClasses(reinterpret_cast<const unsigned char*>(w.data()), static_cast<int>(w.size())), 0)
        << Hex(w);
  }
}

TEST(WordForms, WordsHunspellTakesAreInTheSet) {
  Hunspell h(VELTRIX_HUNSPELL_AFF, VELTRIX_HUNSPELL_DIC);
  const std::string text = Cp1251(
      "Разработчики выпустили новую версию программы с исправлениями ошибок и улучшенной поддержкой "
      "старых компьютеров; пользователи встретили обновление с радостью, хотя некоторые жаловались");
  std::string w;
  int checked = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const unsigned char c = i < text.size() ? text[i] : ' ';
    if (c >= 0xC0) { w += static_cast<char>(c); continue; }
    if (w.empty()) continue;
    if (HunspellKnows(h, w)) {
      ++checked;
      EXPECT_NE(WordFormClasses(reinterpret_cast<const unsigned char*>(w.data()), static_cast<int>(w.size())), 0)
          << Hex(w);
    }
    w.clear();
  }
  EXPECT_GE(checked, 20);
}
#endif

namespace model {
struct WordCount {
  const char* word;
  long count;
};
#include "engine/model/word_frequency.inc"
}  // namespace model

// Every word of the counts has the log share of its first count, in any case and with ё for е; a
// listed word lengthened by a letter into no listed word has the share of a rare one.
TEST(WordFrequency, EveryListedWordHasTheLogShareOfItsCount) {
  auto f = [](const std::string& w) {
    return WordLogFrequency(reinterpret_cast<const unsigned char*>(w.data()), static_cast<int>(w.size()));
  };
  std::map<std::string, long> counts;
  for (const model::WordCount& w : model::kWordFrequencies) counts.emplace(w.word, w.count);
  ASSERT_GT(counts.size(), 5000u);
  int lengthened = 0;
  for (const auto& [w, count] : counts) {
    const double expected = static_cast<float>(std::log(static_cast<double>(count) / model::kWordFrequencyTotal));
    ASSERT_EQ(f(w), expected) << Hex(w);
    std::string upper = w, yo = w;
    for (char& b : upper) b = static_cast<unsigned char>(b) >= 0xE0 ? static_cast<char>(b - 0x20) : b;
    std::replace(yo.begin(), yo.end(), '\xE5', '\xB8');
    ASSERT_EQ(f(upper), expected) << Hex(upper);
    ASSERT_EQ(f(yo), expected) << Hex(yo);
    const std::string longer = w + '\xFF';
    if (counts.count(longer)) continue;
    ASSERT_EQ(f(longer), RareWordLogFrequency()) << Hex(longer);
    ++lengthened;
  }
  EXPECT_GT(lengthened, 5000);
}

TEST(WordFrequency, CommonWordsAreMoreFrequentThanRareOnes) {
  auto f = [](const char* utf8) {
    const std::string w = Cp1251(utf8);
    return WordLogFrequency(reinterpret_cast<const unsigned char*>(w.data()), static_cast<int>(w.size()));
  };
  EXPECT_GT(f("и"), f("пакет"));
  EXPECT_GT(f("там"), f("зам"));
  EXPECT_EQ(f("зыбкостью"), RareWordLogFrequency());
  EXPECT_EQ(f("ТАМ"), f("там"));
}

// The bytes of 0x80 or above that the source holds beyond the scored stretch, against a plain walk
// over the source, on long sources (looked at in stretches of 64 KiB over the pool) with such bytes
// placed on the stretches' edges and at random.
TEST(AccurateSample, OtherHighBytesCoverTheWholeSource) {
  std::mt19937 random(20261224);
  for (int trial = 0; trial < 12; ++trial) {
    const size_t size = 1000 + random() % 300000;
    std::string source(size, 'a');
    const std::string start = "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0\n";  // "Привет мир"
    source.replace(0, start.size(), start);
    std::vector<size_t> places;
    for (size_t edge = 65536; edge < size; edge += 65536)
      for (size_t p : {edge - 1, edge, edge + 1})
        if (p < size) places.push_back(p);
    places.push_back(size - 1);
    for (int k = 0; k < 20; ++k) places.push_back(random() % size);
    for (size_t p : places)
      if (p >= start.size()) source[p] = static_cast<char>(0x80 + random() % 128);
    AccurateSample s;
    BuildAccurateSample(reinterpret_cast<const unsigned char*>(source.data()), static_cast<int>(source.size()), s);
    bool inText[128] = {}, inSource[128] = {};
    for (unsigned char b : s.text)
      if (b >= 0x80) inText[b - 0x80] = true;
    for (unsigned char b : source)
      if (b >= 0x80) inSource[b - 0x80] = true;
    std::vector<uint8_t> expected;
    for (int i = 0; i < 128; ++i)
      if (inSource[i] && !inText[i]) expected.push_back(static_cast<uint8_t>(0x80 + i));
    EXPECT_EQ(s.otherHighBytes, expected) << "trial " << trial << ", " << size << " bytes";
  }
}

TEST(KnownShare, AllKnownWordsGiveOne) {
  EXPECT_DOUBLE_EQ(Share("Мама мыла раму."), 1.0);
  // A small letter at the start is a slip.
  EXPECT_DOUBLE_EQ(Share("в лесу родилась ёлочка"), 1.0 - (1.0 - kCaseSlipWeight) * 1 / 19.0);
}

TEST(KnownShare, UnknownWordsCountAgainst) {
  EXPECT_NEAR(Share("Мама мыла кгдщж."), 8.0 / 13.0, 1e-12);
}

TEST(KnownShare, ACapitalInsideAWordIsNotKnown) {
  EXPECT_NEAR(Share("Мама мЫла раму."), 8.0 / 12.0, 1e-12);
}

TEST(KnownShare, CapitalsAmongSmallLettersCountHalf) {
  EXPECT_NEAR(Share("Мама ПОЙДЕТ в магазин за хлебом."), 1.0 - 0.5 * 6 / 26.0, 1e-12);
  EXPECT_DOUBLE_EQ(Share("МАМА ПОЙДЕТ В МАГАЗИН"), 1.0);  // a text all in capitals is fine
  EXPECT_DOUBLE_EQ(Share("Он служил в СССР."), 1.0);      // abbreviations are written so
  // Words of capitals side by side are a heading, not shouting.
  EXPECT_DOUBLE_EQ(Share("ОПИСАНИЕ ПРОГРАММЫ\nПрограмма читает файл и пишет его."), 1.0);
}

TEST(KnownShare, ACapitalInTheMiddleOfASentenceIsASlipUnlessTheWordIsAName) {
  EXPECT_NEAR(Share("Мама мыла Раму."), 1.0 - (1.0 - kCaseSlipWeight) * 4 / 12.0, 1e-12);
  EXPECT_NEAR(Share("Мы поедем в Москву."), 1.0, 1e-12);
  EXPECT_NEAR(Share("Мама мыла\nРаму."), 1.0, 1e-12);  // a line may start with a capital
}

TEST(KnownShare, NamesInSmallLettersCountHalfAndSmallSentenceStartsAreASlip) {
  EXPECT_NEAR(Share("Мы поедем в москву."), 1.0 - 0.5 * 6 / 15.0, 1e-12);
  EXPECT_NEAR(Share("Дождь. потом снег."), 1.0 - (1.0 - kCaseSlipWeight) * 5 / 14.0, 1e-12);
  EXPECT_DOUBLE_EQ(Share("Дождь... потом снег."), 1.0);  // a small letter after an ellipsis is usual
}

TEST(KnownShare, ALetterWrittenForTwoBytesMakesItsWordsUnknown) {
  // The table writes "С" both for "С" and for "Я": no repair of a real text does that.
  const std::string text = Cp1251("Я и Сергей");
  const AccurateSample s = SampleOf(text);
  unsigned char table[128];
  for (int i = 0; i < 128; ++i) table[i] = static_cast<unsigned char>(0x80 + i);
  EXPECT_DOUBLE_EQ(KnownShare(s, table), 1.0);
  table[static_cast<unsigned char>(Cp1251("Я")[0]) - 0x80] = static_cast<unsigned char>(Cp1251("С")[0]);
  EXPECT_NEAR(KnownShare(s, table), 1.0 / 8.0, 1e-12);  // only "и" is left
}

TEST(KnownShare, WordsLeaningOnJunkOrMarksBetweenLettersAreNotKnown) {
  // \x98 has no character in Windows-1251; a dash between letters does not stand inside words.
  EXPECT_NEAR(Share1251(Cp1251("Мама ") + "\x98" + Cp1251("мыла раму.")), 8.0 / 13.0, 1e-12);
  EXPECT_NEAR(Share1251(Cp1251("Мама мы") + "\x97" + Cp1251("ла раму.")), 8.0 / 13.0, 1e-12);
  // Quotes between words are fine (they are bytes that could have been letters, so they count).
  EXPECT_NEAR(Share1251(Cp1251("Мама ") + "\xab" + Cp1251("мыла") + "\xbb" + Cp1251(" раму.")), 12.0 / 14.0, 1e-12);
  // A dash alone between words reads as well as a known word; a quote alone does not.
  EXPECT_DOUBLE_EQ(Share1251(Cp1251("Мама ") + "\x97" + Cp1251(" мыла раму.")), 1.0);
  EXPECT_NEAR(Share1251(Cp1251("Мама ") + "\xab" + Cp1251(" мыла раму.")), 12.0 / 13.0, 1e-12);
}

}  // namespace

namespace {

// KnownShareAtMost answers as the whole share does, for every table of the search and the text as it
// stands, at bounds on either side of the share and on it.
TEST(KnownShare, AtMostAnswersAsTheWholeShare) {
  const std::vector<std::string> texts = {
      "Он был там, где его ждали. Утром они вышли из дома и пошли к реке.",
      "ВНИМАНИЕ: ФАЙЛ БУДЕТ УДАЛЁН. Сохраните копию — заранее!",
      "Утилита кпрлщ читает файлы и выводит их содержимое на экран терминала.",
      "Дебиан, «сама», № 5",
      "ёлка",
  };
  std::vector<const unsigned char*> tables = {IdentityTable()};
  for (int f = 0; f < kTableCount; ++f) tables.push_back(g_codePageTables[f]);
  for (const std::string& text : texts) {
    const AccurateSample sample = SampleOf(Cp1251(text));
    for (const unsigned char* table : tables) {
      const double share = KnownShare(sample, table);
      for (double bound : {0.0, share - 0.01, share, share + 0.01, 0.5, 0.95, 1.0}) {
        SCOPED_TRACE(text + " at most " + std::to_string(bound));
        EXPECT_EQ(KnownShareAtMost(sample, table, bound), share <= bound);
      }
    }
  }
}

}  // namespace
