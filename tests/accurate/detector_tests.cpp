// The detection object against the run as the programs made it by hand (prepare, reset the run state,
// run the worker, read the list): the same lines in the same order, the same verdict, in both modes,
// for byte and text sources; and each candidate's parts as its line and the probe words say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/accurate/accurate_detection.h"
#include "engine/detector.h"
#include "engine/faithful/detection.h"
#include "engine/faithful/scoring.h"
#include "engine/faithful/word_lists.h"
#include "engine/pages/filter_algebra.h"
#include "engine/pages/filters.h"
#include "engine/prepared_source.h"
#include "engine/run_state.h"
#include "engine/recode/ways_in.h"
#include "tests/accurate/accurate_support.h"

namespace {

struct Case {
  const char* name;
  std::string source;
  SourceKind kind;
};

// A KOI8-R text read as Windows-1251, the same as UTF-8, Russian as it stands, ASCII, and UTF-8 texts
// of Russian and of Hebrew misread through Windows-1252.
std::vector<Case> Cases() {
  const std::string russian = "Съешь же ещё этих мягких французских булок, да выпей чаю. Он был там, где его ждали.";
  std::string koi;
  IconvConvert("KOI8-R", "UTF-8", russian, koi);
  std::string koiAsWin;
  IconvConvert("UTF-8", "CP1251", koi, koiAsWin);
  std::string utf8AsLatin, hebrewAsLatin;
  IconvConvert("UTF-8", "CP1252", "Привет, как дела? Это был хороший день.", utf8AsLatin);
  IconvConvert("UTF-8", "CP1252", "שלום עולם, מה שלומך היום? הכול בסדר.", hebrewAsLatin);
  return {
      {"koi_as_win_bytes", koi, SourceKind::Bytes},
      {"koi_as_win_text", koiAsWin, SourceKind::Text},
      {"russian_bytes", Cp1251(russian), SourceKind::Bytes},
      {"russian_text", russian, SourceKind::Text},
      {"ascii", "Plain English text, nothing to do here.", SourceKind::Bytes},
      {"utf8_misread", utf8AsLatin, SourceKind::Text},
      {"hebrew_misread", hebrewAsLatin, SourceKind::Text},
  };
}

struct OwnRun {
  std::vector<std::string> lines;  // as the live list saw them
  std::vector<ListedLine> listed;  // as the run kept them
  int found = 0;
  RunVerdict verdict = RunVerdict::NothingToRepair;
  bool text = false;
};

// The run made of the engine's parts: the source prepared, one run state, the live list.
OwnRun RunByHand(const Case& c, const DetectOptions& o, SchemeSource* schemes) {
  InitDetectionTables();
  PreparedSource source;
  if (c.kind == SourceKind::Text) {
    PrepareText(c.source, source);
  } else {
    PrepareBytes(reinterpret_cast<const unsigned char*>(c.source.c_str()), static_cast<int>(c.source.size()), source);
  }
  MemoryVariantList list;
  RunControl control;
  control.live = &list;
  RunState run(o, control);
  RunDetection(source, run, schemes);
  OwnRun out;
  out.lines = list.lines;
  out.listed = run.lines;
  out.found = run.found;
  out.verdict = run.verdict;
  out.text = source.text;
  EXPECT_EQ(control.found.load(), run.found);
  return out;
}

// The faithful score of a chain counted plainly: each probe word through ApplyChain, looked up in the
// list texts; 0 without a chain.
double PlainScore(const ProbeSample& p, const std::string& variant) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = variant;
  const int count = ParseVariant(slots, parsed, nullptr, false);
  if (count == 0) return 0;
  auto hit = [&](const unsigned char* word, int m) {
    unsigned char window[5];
    ApplyChain(window, word, count, slots, m + 1, false, 0, 0);
    UpperCaseCyrillic(window);
    for (int i = 0; i < m; ++i)
      if (window[i] < 0xC0 || window[i] > 0xDF) return false;
    const std::string& list = m == 2 ? g_dictWords2 : m == 3 ? g_dictWords3 : g_dictWords4;
    return list.find(reinterpret_cast<const char*>(window), 0, static_cast<std::size_t>(m)) != std::string::npos;
  };
  int h[5] = {};
  for (int r = 0; r < p.n2; ++r) h[2] += hit(p.probe2[r], 2);
  for (int r = 0; r < p.n3; ++r) h[3] += hit(p.probe3[r], 3);
  for (int r = 0; r < p.n4; ++r) h[4] += hit(p.probe4[r], 4);
  auto pct = [](int hits, int n) { return n ? 100 * hits / n : 0; };
  return ScoreOf(p, pct(h[4], p.n4), pct(h[3], p.n3), pct(h[2], p.n2));
}

class DetectorTest : public testing::TestWithParam<bool> {};

TEST_P(DetectorTest, GivesTheListOfTheRunOfItsParts) {
  DetectOptions o;
  o.accurate = GetParam();
  o.precision = 7;
  o.totalShow = 20;
  const std::vector<StoredScheme> stored = {{"Twice", "wk wk"}, {"KoiWin", "kw wi iw"}};
  FixedSchemes schemes;
  for (const StoredScheme& s : stored) schemes.schemes.emplace_back(s.name, s.variant);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const OwnRun old = RunByHand(c, o, &schemes);
    if (std::string(c.name).rfind("koi_as_win", 0) == 0) {
      EXPECT_FALSE(old.lines.empty());
    }
    const Detector detector(c.source, c.kind);
    const DetectResult result = detector.Run(o, stored);
    ASSERT_EQ(result.candidates.size(), old.lines.size());
    for (std::size_t i = 0; i < old.lines.size(); ++i) {
      const Candidate& got = result.candidates[i];
      EXPECT_EQ(got.line, old.lines[i]) << i;
      EXPECT_EQ(got.way, WayOfLine(old.lines[i], old.text)) << i;
      EXPECT_EQ(got.score, old.listed[i].score) << i;
      EXPECT_EQ(got.accurate.knownShare, old.listed[i].accurate.knownShare) << i;
      std::string variant = VariantOfListedLine(old.lines[i]);
      while (!variant.empty() && variant.back() == ' ') variant.pop_back();
      EXPECT_EQ(got.variant, variant) << i;
      EXPECT_EQ(got.hasAccurate, o.accurate) << i;
    }
    EXPECT_EQ(result.found, old.found);
    EXPECT_EQ(result.verdict, old.verdict);
    EXPECT_FALSE(result.stopped);
  }
}

// Each line's chain, names and faithful score (the accurate lines' too, over the probe words of the
// source in Windows-1251), in both modes.
TEST_P(DetectorTest, CandidatesCarryTheirChainAndFaithfulScore) {
  DetectOptions o;
  o.accurate = GetParam();
  o.precision = 3;
  int scored = 0, unchained = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const DetectResult result = Detector(c.source, c.kind).Run(o);
    PreparedSource prepared;
    if (c.kind == SourceKind::Text) {
      PrepareText(c.source, prepared);
    } else {
      PrepareBytes(reinterpret_cast<const unsigned char*>(c.source.c_str()), static_cast<int>(c.source.size()),
                   prepared);
    }
    for (const Candidate& got : result.candidates) {
      SCOPED_TRACE(got.variant);
      int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
      std::string parsed = got.variant;
      const int count = ParseVariant(slots, parsed, nullptr, false);
      ASSERT_EQ(got.names.size(), static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) EXPECT_STREQ(got.names[i].c_str(), FilterName(slots[i]));
      EXPECT_DOUBLE_EQ(got.score, PlainScore(prepared.probe, got.variant));
      scored += got.score > 0;
      unchained += count == 0;
      EXPECT_EQ(got.line.compare(0, got.sample.size(), got.sample), 0);
      EXPECT_TRUE(got.sample.empty() || got.sample.back() != ' ');
    }
  }
  EXPECT_GT(scored, 3);
  // The accurate mode lists the misread text undone by its characters, which has no chain.
  if (o.accurate) {
    EXPECT_GT(unchained, 0);
  }
  // "Total Show" limits the list, not the count found.
  const Case c = Cases()[0];
  const DetectResult full = Detector(c.source, c.kind).Run(o);
  ASSERT_GT(full.candidates.size(), 2u);
  o.totalShow = 2;
  const DetectResult shorter = Detector(c.source, c.kind).Run(o);
  EXPECT_EQ(shorter.candidates.size(), 2u);
  EXPECT_EQ(shorter.found, full.found);
}

INSTANTIATE_TEST_SUITE_P(BothModes, DetectorTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "accurate" : "faithful"; });

TEST(Detector, AStoppedRunListsNothingMoreAndSaysSo) {
  const Case c = Cases()[0];
  DetectOptions o;
  o.accurate = false;
  RunControl control;
  control.stop = true;
  const DetectResult result = Detector(c.source, c.kind).Run(o, {}, control);
  EXPECT_TRUE(result.stopped);
  EXPECT_TRUE(result.candidates.empty());
}

TEST(Detector, TheLiveListSeesEveryChangeOfTheList) {
  const Case c = Cases()[0];
  DetectOptions o;
  o.accurate = false;
  o.precision = 0;
  o.totalShow = 3;
  MemoryVariantList live;
  RunControl control;
  control.live = &live;
  const DetectResult result = Detector(c.source, c.kind).Run(o, {}, control);
  ASSERT_EQ(live.lines.size(), result.candidates.size());
  for (std::size_t i = 0; i < live.lines.size(); ++i) EXPECT_EQ(live.lines[i], result.candidates[i].line);
  EXPECT_EQ(control.found.load(), result.found);
  EXPECT_GT(result.found, 3);
}

TEST(Detector, ATextWithoutAWayInHasNoWaysAndNothingToRepair) {
  // No page holds both "é" and "ж".
  const Detector detector("café и жизнь", SourceKind::Text);
  EXPECT_FALSE(detector.HasWayIn());
  ASSERT_NE(detector.Ways(), nullptr);
  EXPECT_TRUE(detector.Ways()->ways.empty());
  PreparedSource source;
  EXPECT_FALSE(PrepareText("café и жизнь", source));
  EXPECT_TRUE(detector.Run(DetectOptions{}).candidates.empty());
  EXPECT_EQ(Detector("bytes", SourceKind::Bytes).Ways(), nullptr);
}

}  // namespace
