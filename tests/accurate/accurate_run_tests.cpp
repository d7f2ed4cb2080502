// The accurate run as the window and the command line see it: lines, limits, end state, scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/detector.h"
#include "engine/faithful/detection.h"
#include "engine/faithful/literal_search.h"
#include "engine/prepared_source.h"
#include "engine/run_state.h"
#include "engine/faithful/scoring.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/accurate/rank.h"
#include "engine/accurate/sample.h"
#include "engine/threads/thread_pool.h"
#include "tests/accurate/accurate_support.h"

namespace {

class AccurateRun : public testing::Test {
 protected:
  void SetUp() override {
    InitDetectionTables();
    original_ = Cp1251("Завтра утром мы поедем на дачу к бабушке, а вечером вернёмся домой.");
    ASSERT_TRUE(Garble(original_, {{'k', 'w'}}, garbled_));
  }
  std::string original_, garbled_;
};

DetectResult Detect(const std::string& bytes, const DetectOptions& options) {
  return Detector(bytes, SourceKind::Bytes).Run(options);
}

TEST_F(AccurateRun, LinesHaveTheFaithfulFormatBestFirstWithoutDuplicateSamples) {
  const DetectResult result = Detect(garbled_, RunOptions(1));
  std::vector<std::string> lines;
  for (const Candidate& c : result.candidates) lines.push_back(c.line);
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(static_cast<int>(lines.size()), 20);
  ProbeSample probe;
  PrepareProbeSample(reinterpret_cast<const unsigned char*>(garbled_.c_str()), static_cast<int>(garbled_.size()), probe);
  std::set<std::string> samples;
  unsigned char window[200];
  for (const std::string& line : lines) {
    ASSERT_GT(line.size(), static_cast<size_t>(kLineSampleBytes) + 60);
    const std::string sample = line.substr(0, kLineSampleBytes);
    EXPECT_EQ(line.substr(kLineSampleBytes, 60), kLineMarker);
    EXPECT_TRUE(samples.insert(sample).second) << "duplicate sample";
    // The sample is the probe sample recoded along the line's variant, controls blanked.
    const std::string variant = VariantOfLine(line);
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    std::string parsed = variant;
    const int count = ParseVariant(slots, parsed, nullptr, false);
    ApplyChain(window, probe.sample, count, slots, 200, true, 0, 0);
    EXPECT_EQ(sample, std::string(reinterpret_cast<char*>(window), kLineSampleBytes)) << variant;
    EXPECT_EQ(variant.back(), ' ');
  }
  EXPECT_EQ(Recode(garbled_, BestVariant(lines)), original_);
  EXPECT_EQ(BestVariant(lines), "kw ");
  // Scores of each listed line, best first.
  for (const Candidate& c : result.candidates) EXPECT_TRUE(c.hasAccurate);
  const AccurateScores& first = result.candidates.front().accurate;
  const AccurateScores& last = result.candidates.back().accurate;
  EXPECT_DOUBLE_EQ(first.knownShare, 1.0);
  EXPECT_LT(first.ngram, 0.0);
  EXPECT_GE(first.knownShare, last.knownShare);
}

TEST_F(AccurateRun, TotalShowLimitsTheLinesAndFoundCountsEveryPassingOne) {
  const DetectResult result = Detect(garbled_, RunOptions(1, 0, 3));
  EXPECT_EQ(result.candidates.size(), 3u);
  EXPECT_GT(result.found, 3);
  EXPECT_TRUE(RunDetection(garbled_, RunOptions(1, 0, 0)).empty());
}

TEST_F(AccurateRun, PrecisionLimitsWhatIsListed) {
  std::vector<size_t> counts;
  for (int precision : {0, 3, 7, 9}) {
    const DetectResult result = Detect(garbled_, RunOptions(1, precision, 1000));
    std::vector<std::string> lines;
    for (const Candidate& c : result.candidates) {
      lines.push_back(c.line);
      ASSERT_TRUE(c.hasAccurate);
      EXPECT_GE(c.accurate.knownShare, MinKnownShare(precision)) << precision;
    }
    counts.push_back(lines.size());
    EXPECT_EQ(Recode(garbled_, BestVariant(lines)), original_) << precision;
  }
  EXPECT_GT(counts[0], counts[1]);
  EXPECT_GE(counts[1], counts[2]);
  EXPECT_GE(counts[2], counts[3]);
  EXPECT_GE(counts[3], 1u);
  // Out-of-range settings read as the ends of the table.
  EXPECT_EQ(MinKnownShare(-5), MinKnownShare(0));
  EXPECT_EQ(MinKnownShare(42), MinKnownShare(9));
  // Gibberish has no reading that passes the strictest precision.
  EXPECT_TRUE(RunDetection(Cp1251("кгдщ ъыьэ жщшхз"), RunOptions(1, 9)).empty());
}

TEST_F(AccurateRun, EndStateIsThatOfTheFaithfulRun) {
  RunControl control;
  const DetectResult result = Detector(garbled_, SourceKind::Bytes).Run(RunOptions(1), {}, control);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(control.progress.load(), 0.0);
  EXPECT_EQ(control.found.load(), result.found);
}

TEST_F(AccurateRun, AStoppedRunEndsAtOnceAndListsWhatItScored) {
  RunControl control;
  control.stop = true;  // the user pressed Stop before the first chain
  const DetectResult result = Detector(garbled_, SourceKind::Bytes).Run(RunOptions(1), {}, control);
  EXPECT_TRUE(result.candidates.empty());
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(control.progress.load(), 0.0);
}

TEST_F(AccurateRun, StoredSchemeGivesItsLineBeforeTheSameChainOfTheSearch) {
  // Written in KOI8-R and read as Windows-1251, then written in Mac Cyrillic and read as
  // Windows-1251 again: "mw kw" undoes it.
  const std::vector<StoredScheme> schemes = {{"Twice", "mw kw"}, {"Single", "kw"}, {"Latin", "kw wl"}};
  std::string twice;
  ASSERT_TRUE(Garble(original_, {{'k', 'w'}, {'m', 'w'}}, twice));
  const std::vector<std::string> lines = RunDetection(twice, 1, schemes);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(VariantOfLine(lines[0]), "mw kw");  // as stored, without the search's blank
  EXPECT_EQ(Recode(twice, "mw kw"), original_);
  for (const std::string& line : lines) {
    EXPECT_NE(VariantOfLine(line), "mw kw ");
    EXPECT_NE(VariantOfLine(line), "kw wl");
  }
}

TEST_F(AccurateRun, AccurateZeroGivesTheFaithfulListLineForLine) {
  const std::vector<std::string> texts = {garbled_, Cp1251("Мы, вы, они: это все слова из двух и трёх букв")};
  for (const std::string& text : texts) {
    const DetectResult viaSetting = Detect(text, RunOptions(0));
    PreparedSource source;
    PrepareBytes(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()), source);
    RunControl control;
    RunState literal(RunOptions(0), control);
    LiteralDetection(source.probe, literal, nullptr);
    ASSERT_EQ(viaSetting.candidates.size(), literal.lines.size());
    for (std::size_t i = 0; i < literal.lines.size(); ++i) {
      EXPECT_EQ(viaSetting.candidates[i].line, literal.lines[i].line);
      EXPECT_EQ(viaSetting.candidates[i].score, literal.lines[i].score);
    }
    EXPECT_EQ(viaSetting.found, literal.found);
    EXPECT_FALSE(viaSetting.candidates.empty());
  }
}

TEST_F(AccurateRun, TheListIsTheSameWithOneTwoOrEveryThread) {
  std::string twice, thrice;
  ASSERT_TRUE(Garble(original_, {{'k', 'w'}, {'m', 'w'}}, twice));
  ASSERT_TRUE(Garble(Cp1251("Жёлтые листья кружились над Невой, а мы шли домой."), {{'k', 'w'}, {'i', 'a'}, {'k', 'w'}},
                     thrice));
  const int hardware = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
  for (int smart : {1, 0}) {
    for (const std::string& text : {garbled_, twice, thrice}) {
      SetPoolThreadCount(1);
      const DetectResult first = Detect(text, RunOptions(smart));
      std::vector<std::string> one;
      for (const Candidate& c : first.candidates) one.push_back(c.line);
      for (int threads : {2, hardware}) {
        SetPoolThreadCount(threads);
        const DetectResult again = Detect(text, RunOptions(smart));
        std::vector<std::string> lines;
        for (const Candidate& c : again.candidates) lines.push_back(c.line);
        EXPECT_EQ(lines, one) << threads << " threads, smart " << smart << ", " << Hex(text);
        EXPECT_EQ(again.found, first.found) << threads << " threads, smart " << smart;
      }
      // The faithful scoring of a few probe words may find nothing in a text read wrongly three times.
      if (smart || text == garbled_) {
        EXPECT_FALSE(one.empty()) << "smart " << smart << ", " << Hex(text);
      }
    }
  }
  SetPoolThreadCount(0);
}

TEST_F(AccurateRun, AReadingThatOnlyBreaksACapitalOrASignOfABetterOneIsNearDuplicate) {
  const std::string text = Cp1251("Мама сказала: «Пора домой» — и Петя пошёл.");
  AccurateSample sample;
  BuildAccurateSample(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), sample);
  unsigned char better[128], worse[128];
  for (int i = 0; i < 128; ++i) better[i] = static_cast<unsigned char>(0x80 + i);
  const auto byte = [](const char* utf8) { return static_cast<unsigned char>(Cp1251(utf8)[0]); };
  auto reset = [&] { std::copy(better, better + 128, worse); };
  auto set = [&](const char* from, unsigned char to) { worse[byte(from) - 0x80] = to; };
  reset();
  EXPECT_TRUE(NearDuplicateReading(sample, better, worse, false));  // the same reading
  set("М", 0x8C);  // a capital broken into a sign
  set("«", byte("л"));  // a sign shown as a letter
  EXPECT_TRUE(NearDuplicateReading(sample, better, worse, false));
  reset();
  set("П", byte("п"));  // a capital shown small
  EXPECT_TRUE(NearDuplicateReading(sample, better, worse, false));
  reset();
  set("П", byte("Р"));  // another capital: a reading of its own, unless it makes fewer words known
  EXPECT_FALSE(NearDuplicateReading(sample, better, worse, false));
  EXPECT_TRUE(NearDuplicateReading(sample, better, worse, true));
  reset();
  set("а", byte("о"));  // a small letter changed
  EXPECT_FALSE(NearDuplicateReading(sample, better, worse, true));
  reset();
  for (const char* c : {"М", "П", "«", "»", "—"}) set(c, 0x98);  // too many places
  EXPECT_FALSE(NearDuplicateReading(sample, better, worse, true));
}

// The side-by-side form gives NearDuplicateReading's answer for every pair of many readings that
// differ from each other at a few bytes (the near and the not near alike), on samples of few and of
// many distinct bytes.
TEST_F(AccurateRun, NearDuplicatesAgreeWithTheLiteralCheck) {
  std::mt19937 rng(1234);
  for (const char* utf8 : {"Мама мыла раму.", "Мама сказала: «Пора домой» — и Петя пошёл. Съешь же ещё этих мягких "
                           "французских булок, да выпей чаю! ЁЛКИ-ПАЛКИ, ЭХ, ЮЖНЫЙ ЦИРК; ЩУКА, ЖУК, ФИЛИН. №5 ‰ ¤"}) {
    const std::string text = Cp1251(utf8);
    AccurateSample sample;
    BuildAccurateSample(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), sample);
    std::vector<std::array<unsigned char, 128>> tables(64);
    for (auto& t : tables) {
      for (int i = 0; i < 128; ++i) t[i] = static_cast<unsigned char>(0x80 + i);
      const int changes = static_cast<int>(rng() % 7);
      for (int c = 0; c < changes; ++c) {
        const uint8_t at = sample.highBytes[rng() % sample.highBytes.size()];
        t[at - 0x80] = static_cast<unsigned char>(0x80 + rng() % 128);
      }
    }
    std::vector<const unsigned char*> readings;
    std::vector<double> known;
    for (const auto& t : tables) {
      readings.push_back(t.data());
      known.push_back(static_cast<double>(rng() % 4) / 4);
    }
    NearDuplicates near(sample, readings, known);
    int nearCount = 0, farCount = 0;
    for (int b = 0; b < 64; ++b)
      for (int w = 0; w < 64; ++w)
        for (const bool fewer : {false, true}) {
          const bool literal = NearDuplicateReading(sample, readings[b], readings[w], fewer);
          ASSERT_EQ(near.Near(b, w, fewer), literal) << "better " << b << ", worse " << w << ", fewer " << fewer;
          (literal ? nearCount : farCount)++;
        }
    EXPECT_GT(nearCount, 0);
    EXPECT_GT(farCount, 0);
    // Keeping, best first: the readings no kept one is near, as a walk over all the kept ones finds.
    std::vector<int> kept, literalKept;
    for (int i = 0; i < 64; ++i) {
      if (near.Keep(i)) kept.push_back(i);
      bool duplicate = false;
      for (const int k : literalKept)
        duplicate = duplicate || NearDuplicateReading(sample, readings[k], readings[i], known[i] < known[k]);
      if (!duplicate) literalKept.push_back(i);
    }
    EXPECT_EQ(kept, literalKept);
    EXPECT_LT(kept.size(), 64u);
  }
}

// The exact stage re-scores more candidates the fewer words a text has, within a bound on its work:
// each candidate costs its words and about twelve look-ups' worth of its own (its table, its letter
// pairs, its near-duplicate check). A text of one or two words gets the widest list; no text's
// stage costs more than theirs, and more words never mean more candidates (nor fewer than the list
// shows).
TEST_F(AccurateRun, ExactStageWorkIsBoundedForShortTexts) {
  const std::vector<std::string> words = {"мама", "мыла", "раму", "утром", "дачу", "домой", "вечером", "бабушке"};
  auto count = [&](int n, int totalShow) {
    std::string utf8;
    for (int i = 0; i < n; ++i) utf8 += words[static_cast<size_t>(i) % words.size()] + (i + 1 < n ? " " : ".");
    const std::string text = Cp1251(utf8);
    AccurateSample sample;
    BuildAccurateSample(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), sample);
    return std::make_pair(static_cast<int>(sample.words.size()), ExactCandidateCount(sample, totalShow));
  };
  const auto [twoWords, widest] = count(2, 20);
  ASSERT_EQ(twoWords, 2);
  EXPECT_EQ(count(1, 20).second, widest);
  const long widestWork = static_cast<long>(widest) * (twoWords + 12);
  int before = widest;
  for (const int n : {3, 6, 12, 16, 25, 50, 100, 120}) {
    const auto [w, c] = count(n, 20);
    SCOPED_TRACE(std::to_string(w) + " words");
    EXPECT_LE(c, before);
    EXPECT_LE(static_cast<long>(c) * (w + 12), widestWork);
    before = c;
  }
  EXPECT_LT(count(12, 20).second, widest);  // a sentence is bounded, not given the widest list
  EXPECT_GE(count(120, 300).second, 300);   // never fewer than the list shows
}

TEST_F(AccurateRun, ModeIsReadAtEachRun) {
  const std::vector<std::string> smart = RunDetection(garbled_, 1);
  const std::vector<std::string> faithful = RunDetection(garbled_, 0);
  EXPECT_NE(smart, faithful);
  EXPECT_EQ(RunDetection(garbled_, 1), smart);
}

}  // namespace
