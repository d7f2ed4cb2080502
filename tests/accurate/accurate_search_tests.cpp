// The cheap stage: every chain of the search scored by the letter-pair model, the fast form against
// the literal one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/accurate/search_lanes.h"
#include "engine/accurate/sample.h"
#include "engine/accurate/search.h"
#include "engine/threads/thread_pool.h"
#include "tests/accurate/accurate_support.h"

namespace {

// The text goes in as raw bytes with its length, so callers give it in a single-byte page, as
// Cp1251 does, not in UTF-8.
AccurateSample SampleOf(const std::string& text) {
  AccurateSample s;
  BuildAccurateSample(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), s);
  return s;
}

// Random text of Russian-looking words over random high bytes, with ASCII between them.
std::string RandomText(std::mt19937& rng) {
  // Everything here is drawn from the caller's generator, so the seed and trial number in a
  // failure message lead back to the same text. One more or one fewer draw changes every text
  // after it.
  std::string text;
  const int words = 1 + static_cast<int>(rng() % 30);
  std::vector<unsigned char> alphabet;
  // From 4 to 43 draws, repeats allowed, so a text may hold fewer distinct high bytes than were
  // drawn. Small alphabets matter because they let many chains give the same text.
  const int letters = 4 + static_cast<int>(rng() % 40);
  for (int i = 0; i < letters; ++i) alphabet.push_back(static_cast<unsigned char>(0x80 + rng() % 128));
  for (int w = 0; w < words; ++w) {
    const int n = 1 + static_cast<int>(rng() % 9);
    for (int i = 0; i < n; ++i) text += static_cast<char>(alphabet[rng() % alphabet.size()]);
    const char* gaps[] = {" ", ", ", ". ", "\n", " 12 ", " abc "};
    text += gaps[rng() % std::size(gaps)];
  }
  return text;
}

class AccurateSearch : public testing::Test {
 protected:
  // Chains, filter tables and pair scores are all read after this, so each test can also run on
  // its own.
  void SetUp() override { InitDetectionTables(); }
};

TEST_F(AccurateSearch, ChainsAreThoseOfTheSearchInItsOrder) {
  const auto& chains = SearchChains();
  ASSERT_EQ(chains.size(), static_cast<size_t>(kSearchChainCount));
  // Indexed by depth, 1 to 4; place 0 stands for no chain.
  int perDepth[5] = {};
  std::set<std::vector<int>> distinct;
  for (size_t i = 0; i < chains.size(); ++i) {
    const SearchChain& c = chains[i];
    ++perDepth[c.depth];
    distinct.insert(std::vector<int>(c.ids, c.ids + c.depth));
    // The index worked out from the ids alone must be the chain's place in the list, so the two
    // ways of numbering cannot drift apart.
    EXPECT_EQ(SearchOrderIndex(c.ids, c.depth), static_cast<int>(i));
  }
  EXPECT_EQ(perDepth[1], 22);
  EXPECT_EQ(perDepth[2], 462);
  // 462 is 22 times 21, every filter but one being allowed next to a given one. Three filters give
  // 9642, not 462 times 21 = 9702, so the search leaves out 60 more chains than the inverse rule
  // accounts for.
  EXPECT_EQ(perDepth[3], 9642);
  EXPECT_EQ(perDepth[4], 201282);
  EXPECT_EQ(distinct.size(), chains.size());
  // The first filter changes fastest; no filter is followed by its inverse.
  EXPECT_EQ(SearchVariantOf(chains[22].ids, 2), "ai ai ");
  // The 22 single chains hold places 0 to 21, so place 22 is the first pair. One step on, only its
  // first filter has moved, from ai to ak.
  EXPECT_EQ(SearchVariantOf(chains[23].ids, 2), "ak ai ");
  for (const SearchChain& c : chains)
    for (int k = 1; k < c.depth; ++k) EXPECT_NE(c.ids[k - 1], g_inverseFilter[c.ids[k]]);
}

TEST_F(AccurateSearch, TheAccurateSearchTakesTheFaithfulChainsToThreeThenThePublishedOnesThatNeverJoin) {
  const auto& all = AccurateChains();
  const auto& faithful = SearchChains();
  const size_t own = 22 + 462 + 9642;
  // The first 22 + 462 + 9642 = 10126 places are read without further checks, and at least one
  // chain must follow them for the second half of the test.
  ASSERT_GT(all.size(), own);
  for (size_t i = 0; i < own; ++i)
    ASSERT_EQ(std::vector<int>(all[i].ids, all[i].ids + all[i].depth),
              std::vector<int>(faithful[i].ids, faithful[i].ids + faithful[i].depth));
  // The copied part ends just where the faithful search goes on to four filters.
  EXPECT_EQ(faithful[own].depth, 4);
  int perDepth[5] = {};
  // Filled from the second part only, so it shows that no published chain repeats another and says
  // nothing about the first 10126.
  std::set<std::vector<int>> distinct;
  for (size_t i = own; i < all.size(); ++i) {
    const SearchChain& c = all[i];
    ++perDepth[c.depth];
    distinct.insert(std::vector<int>(c.ids, c.ids + c.depth));
    for (int k = 0; k < c.depth; ++k) ASSERT_TRUE(IsPublishedTable(c.ids[k])) << SearchVariantOf(c.ids, c.depth);
    // A table that starts where the one before it ended would read its letters as one table (or none).
    for (int k = 1; k < c.depth; ++k)
      EXPECT_NE(FilterCode(c.ids[k - 1])[1], FilterCode(c.ids[k])[0]) << SearchVariantOf(c.ids, c.depth);
    // The chain before the first of these belongs to the other part and is longer, since depth
    // starts again at one here; comparing the two would fail.
    if (i > own) {  // depth first, then the last filter changes slowest
      const SearchChain& p = all[i - 1];
      EXPECT_LE(p.depth, c.depth);
    }
  }
  EXPECT_EQ(perDepth[1], 20);
  // Of the 20 published tables, four start where a given one ends and are ruled out, which leaves
  // 16. That makes 320 pairs and 5120 triples, with the 20 singles 5460 chains.
  EXPECT_EQ(perDepth[2], 20 * 16);
  EXPECT_EQ(perDepth[3], 20 * 16 * 16);
  EXPECT_EQ(perDepth[4], 0);
  EXPECT_EQ(distinct.size(), all.size() - own);
}

// The lanes compiled in when the program was built are those of the filters it has now, in the order
// of their ids.
TEST_F(AccurateSearch, TheCompiledInLanesAreThoseOfTheFilters) {
  // A half-open range of filter ids and the array built in for it, a bare pointer that carries no
  // length.
  struct Case {
    int first, end;
    const float* compiled;
  };
  for (const Case& c : {Case{0, kTableCount, OwnSearchLanes()}, Case{kFirstPublished, kByteTableCount, PublishedSearchLanes()}}) {
    std::vector<const unsigned char*> tables;
    // A table's place in this vector decides its lane, so the ids must be walked in ascending
    // order.
    for (int id = c.first; id < c.end; ++id) tables.push_back(HighTableOf(id));
    const std::vector<float> computed = ComputeSearchLanes(tables);
    // The loop below goes by the computed size, so that size is settled before the compiled array
    // is read with the same index.
    ASSERT_EQ(computed.size(), static_cast<size_t>(kUnitSlots) * kUnitSlots * LaneCount(c.end - c.first));
    size_t differing = 0;
    // Floats are compared exactly, with no tolerance. Differences are counted so that a stale
    // array gives one failure for its range and not one for each value.
    for (size_t i = 0; i < computed.size(); ++i) differing += computed[i] != c.compiled[i];
    EXPECT_EQ(differing, 0u) << "filters " << c.first << ".." << c.end - 1;
  }
}

TEST_F(AccurateSearch, FastScoresEqualTheLiteralOnes) {
  std::mt19937 rng(1234);
  const int trials = std::max(2, VELTRIX_TEST_TRIALS / 60);
  for (int t = 0; t < trials; ++t) {
    const std::string text = RandomText(rng);
    const AccurateSample sample = SampleOf(text);
    std::vector<float> scores;
    // How many candidates are kept does not matter here: the scores come back for the chains by
    // their place in AccurateChains, kept or not.
    BestByPairs(sample, {}, 8, &scores);
    const auto& chains = AccurateChains();
    // Running a chain over the 128 high bytes in order turns its output into a table: window[b -
    // 0x80] is what byte b becomes. The 129th byte is a closing zero.
    unsigned char window[129], source[129];
    for (int i = 0; i < 128; ++i) source[i] = static_cast<unsigned char>(0x80 + i);
    source[128] = 0;
    for (size_t i = 0; i < chains.size(); i += 97) {  // a spread of chains of every depth
      int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
      std::copy(chains[i].ids, chains[i].ids + chains[i].depth, slots);
      ApplyChain(window, source, chains[i].depth, slots, 129, false, 0, 0);
      const double literal = PairScore(sample.pairs, window);
      // The tolerance is relative for large scores and absolute for small ones: a score of -50 may
      // differ by 0.05, one of -0.5 by 0.001.
      ASSERT_NEAR(scores[i], literal, 1e-3 * std::max(1.0, std::fabs(literal)))
          << "seed 1234 trial " << t << " chain " << SearchVariantOf(chains[i].ids, chains[i].depth)
          << " text " << Hex(text);
    }
  }
}

TEST_F(AccurateSearch, FastSelectionEqualsTheLiteralOne) {
  std::mt19937 rng(4321);
  const int trials = std::max(2, VELTRIX_TEST_TRIALS / 100);
  for (int t = 0; t < trials; ++t) {
    const std::string text = RandomText(rng);
    const AccurateSample sample = SampleOf(text);
    const int keep = 1 + static_cast<int>(rng() % 60);
    const auto fast = BestByPairs(sample, {}, keep);
    const auto literal = BestByPairsLiteral(sample, {}, keep);
    ASSERT_EQ(fast.size(), literal.size()) << "seed 4321 trial " << t << " text " << Hex(text);
    for (size_t i = 0; i < fast.size(); ++i) {
      // Float and double sums may order near-equal scores differently; the scores themselves agree.
      EXPECT_NEAR(fast[i].pairScore, literal[i].pairScore, 1e-3 * std::max(1.0, std::fabs(literal[i].pairScore)))
          << "seed 4321 trial " << t << " rank " << i << " text " << Hex(text);
    }
  }
}

TEST_F(AccurateSearch, TheSelectionIsTheSameWithAnyNumberOfThreads) {
  std::mt19937 rng(2468);
  const int trials = std::max(3, VELTRIX_TEST_TRIALS / 100);
  // hardware_concurrency may return 0 when the count is unknown; the floor of 3 also keeps this
  // run different from the one with two threads.
  const int hardware = std::max(3, static_cast<int>(std::thread::hardware_concurrency()));
  for (int t = 0; t < trials; ++t) {
    const std::string text = RandomText(rng);
    const AccurateSample sample = SampleOf(text);
    const int keep = 1 + static_cast<int>(rng() % 200);
    SetPoolThreadCount(1);
    const auto one = BestByPairs(sample, {}, keep);
    for (int threads : {2, hardware}) {
      SetPoolThreadCount(threads);
      const auto many = BestByPairs(sample, {}, keep);
      ASSERT_EQ(many.size(), one.size()) << "seed 2468 trial " << t << " threads " << threads;
      for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(SearchVariantOf(many[i].slots, many[i].count), SearchVariantOf(one[i].slots, one[i].count))
            << "seed 2468 trial " << t << " threads " << threads << " rank " << i << " text " << Hex(text);
        EXPECT_EQ(many[i].order, one[i].order);
        // Exact equality, unlike the checks against the literal form: sharing the work out must
        // not change even the rounding of a sum.
        EXPECT_EQ(many[i].pairScore, one[i].pairScore);
      }
    }
  }
  // The thread count outlives the test, so the last forced one is not left for the tests that
  // follow.
  SetPoolThreadCount(0);
}

TEST_F(AccurateSearch, OneCandidatePerRecodedTextTheShortestChainThenTheFirstTheSearchMeets) {
  const std::string text = Cp1251("Привет");  // few distinct bytes: many chains give the same text
  const AccurateSample sample = SampleOf(text);
  const auto best = BestByPairs(sample, {}, 400);
  // The first chain in search order that gives each text.
  std::unordered_map<std::string, int> first;
  // The key is what the chain makes of the text's own high bytes, six of them for this word.
  // Chains that differ only on bytes the text lacks share a key and count as one reading.
  const auto keyOf = [&](const int* ids, int depth) {
    unsigned char table[128];
    ComposeHigh(table, ids, depth);
    std::string key;
    for (uint8_t b : sample.highBytes) key += static_cast<char>(table[b - 0x80]);
    return key;
  };
  for (size_t i = 0; i < AccurateChains().size(); ++i) {
    const SearchChain& c = AccurateChains()[i];
    // emplace leaves a known key alone, so the earliest chain stays unless a strictly shorter one
    // turns up. That happens because depth starts again in the published part: a triple at place
    // 5000 gives way to a single at 10130 with the same text.
    const auto [at, fresh] = first.emplace(keyOf(c.ids, c.depth), static_cast<int>(i));
    if (!fresh && AccurateChains()[at->second].depth > c.depth) at->second = static_cast<int>(i);
  }
  std::unordered_set<std::string> seen;
  for (const AccurateCandidate& c : best) {
    const std::string key = keyOf(c.slots, c.count);
    EXPECT_TRUE(seen.insert(key).second) << "twice: " << SearchVariantOf(c.slots, c.count);
    EXPECT_EQ(c.order, first.at(key)) << SearchVariantOf(c.slots, c.count);
  }
}

TEST_F(AccurateSearch, StoredSchemesComeFirst) {
  const std::string text = Cp1251("Привет, как дела");
  const AccurateSample sample = SampleOf(text);
  AccurateCandidate scheme;
  scheme.slots[0] = scheme.slots[1] = FilterIdOfCode("wk");
  scheme.count = 2;
  // Written without the closing blank that the search puts after its own chains, so the name tells
  // which of the two was kept.
  scheme.variant = "wk wk";
  const auto best = BestByPairs(sample, {scheme}, 1024);
  unsigned char twice[128];
  ComposeHigh(twice, scheme.slots, 2);
  for (const AccurateCandidate& c : best) {
    unsigned char table[128];
    ComposeHigh(table, c.slots, c.count);
    // Only bytes the text contains are compared, so another chain that gives this text also has to
    // yield to the scheme.
    bool same = true;
    for (uint8_t b : sample.highBytes) same = same && table[b - 0x80] == twice[b - 0x80];
    if (same) {
      EXPECT_EQ(c.variant, "wk wk") << "the search's own \"wk wk\" must not take the scheme's place";
    }
  }
}

TEST_F(AccurateSearch, StopsWhenTheRunIsOverAndKeepsWhatItScored) {
  const AccurateSample sample = SampleOf(Cp1251("Привет, как дела"));
  RunControl stopped;
  stopped.stop = true;
  const auto best = BestByPairs(sample, {}, 10, nullptr, nullptr, &stopped);
  EXPECT_TRUE(best.empty());
  EXPECT_EQ(stopped.progress.load(), 0.0);
  RunControl running;
  EXPECT_FALSE(BestByPairs(sample, {}, 10, nullptr, nullptr, &running).empty());
  // A finished cheap stage leaves progress at a tenth of kSearchChainCount, whatever the length of
  // AccurateChains. This is read before the same control is used for another search.
  EXPECT_NEAR(running.progress.load(), 0.1 * kSearchChainCount, 1e-6);
  // Without a control the search runs to its end, as with a control that is never stopped.
  EXPECT_EQ(BestByPairs(sample, {}, 10).size(), BestByPairs(sample, {}, 10, nullptr, nullptr, &running).size());
}

}  // namespace

namespace {

// A sign that this system's own tables move otherwise than the pages (here no-break spaces that
// indent a line, past what the letter model reads) comes out as the pages have it: of readings that
// score alike, the one through the published tables is listed first. The text is from Debian's FAQ.
TEST(AccurateWholeSource, SignsTheScoresDoNotSeeComeOutAsThePagesHaveThem) {
  InitDetectionTables();
  const std::string text =
      "      * Debian GNU/Linux распространяется с большим количеством\n"
      "        клавиатурных раскладок для множества типов клавиатур и с\n"
      "        утилитами (в пакете kbd), которые позволяют устанавливать,\n"
      "        просматривать и редактировать таблицы клавиатурных раскладок.\n"
      "        Например, для чтения на итальянском языке LC_MESSAGES нужно\n"
      "        установить в 'italian'. Программа man будет искать справочные\n"
      "        страницы на итальянском языке в каталоге /usr/share/man/it/.\n"
      "5.10. Где ezmlm/djbdns/qmail?\n"
      "    Даниэл Бернстайн (Daniel J. Bernstein) использует для\n"
      "    распространения всего своего ПО (https://cr.yp.to/software.html)\n"
      "    ограничивающую лицензию, которая не позволяет распространять\n"
      "\u00a0\u00a0\u00a0 изменённые двоичные файлы. Однако в ноябре 2007 Бернстайн сказал:\n";
  // The same past the whole sample: after two kilobytes of its first lines.
  std::string later;
  while (later.size() < 2048) later += text.substr(0, text.find("5.10."));
  // The longer source puts at least 2048 bytes of the opening lines first, so the no-break spaces
  // lie beyond them.
  for (const std::string& source : {text, later + text}) {
    std::string expected;
    ASSERT_TRUE(IconvConvert("CP1251", "UTF-8", source, expected));
    for (const char* page : {"KOI8-R", "CP866", "MAC-CYRILLIC"}) {
      std::string garbled;
      // The page's bytes are used as they are, which is already the misreading. The no-break space
      // is 9A in KOI8-R and FF in CP866, and the repair must bring it to A0, its place in
      // Windows-1251.
      ASSERT_TRUE(IconvConvert(page, "UTF-8", source, garbled)) << page;
      const std::string variant = BestVariant(RunSource(garbled, false).lines);
      // The whole text is compared byte for byte, so one misplaced no-break space fails even where
      // the letters are right.
      EXPECT_EQ(Recode(garbled, variant), expected)
          << page << " read as Windows-1251, " << source.size() << " bytes, repaired by \"" << variant << "\"";
    }
  }
}

}  // namespace
