#include "engine/prepared_source.h"

#include <algorithm>
#include <cstring>

#include "engine/pages/filters.h"
#include "engine/pages/utf8.h"
#include "engine/accurate/exact.h"
#include "engine/recode/misread_text.h"

namespace {

// The identity reading must be this good before a source counts as Russian already.
constexpr double kReadsAsRussianShare = 0.75;

void PrepareSamples(const unsigned char* text, int length, ProbeSample& probe, AccurateSample& accurate) {
  PrepareProbeSample(text, length, probe);
  BuildAccurateSample(text, length, accurate);
}

}  // namespace

void PrepareBytes(const unsigned char* text, int length, PreparedSource& out) {
  out = PreparedSource{};
  PrepareSamples(text, length, out.probe, out.accurate);
}

bool PrepareText(std::string_view utf8, PreparedSource& out) {
  out = PreparedSource{};
  if (utf8.size() > kTextSampleBytes) {
    utf8 = utf8.substr(0, Utf8CharacterStart(utf8, kTextSampleBytes));  // a character's start
  }
  out.text = true;
  out.ways = FindWaysIn(utf8);
  out.standing = ReadStandingUtf8(utf8);
  std::string base;  // the text in Windows-1251, every character it lacks kept aside
  std::vector<char32_t> aside;
  TextThroughWay(out.ways, CodePage::Win1251, base, aside);
  bool anyHigh = false;
  for (std::size_t i = 0; i < out.ways.ways.size(); ++i) {
    const std::string& bytes = out.ways.bytes[i];
    anyHigh = anyHigh || std::any_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) != 0; });
    if (out.ways.ways[i] == CodePage::Win1251) continue;
    WayReading r;
    r.page = out.ways.ways[i];
    ProbeSample probe;
    PrepareSamples(reinterpret_cast<const unsigned char*>(bytes.c_str()), static_cast<int>(bytes.size()), probe,
                   r.sample);
    std::memcpy(r.lineSample, probe.sample, sizeof r.lineSample);
    out.others.push_back(std::move(r));
  }
  PrepareSamples(reinterpret_cast<const unsigned char*>(base.c_str()), static_cast<int>(base.size()), out.probe,
                 out.accurate);
  // A text that Windows-1251 cannot show ("Ïðèâåò") is still to be searched through its other ways.
  if (anyHigh) out.accurate.hasHighBytes = true;
  // A text that shows no byte above ASCII through its ways (every such character kept aside) may
  // still be one misread through a page the byte tables do not cross ("gefĂĽllt" is "gefüllt" read
  // as Windows-1250): the run looks for that.
  bool hasWay = !out.ways.ways.empty();
  // So may a text no page holds whole ("Café: " and a field of UTF-8 read as Windows-1251).
  if (!out.accurate.hasHighBytes || !hasWay) {
    if (!FindMisreading(Utf8Characters(utf8.substr(0, std::min<std::size_t>(utf8.size(), kAccurateTextBytes)))).empty()) {
      hasWay = true;
      out.accurate.hasHighBytes = true;
    }
  }
  return hasWay;
}

bool DetectionPossible(const PreparedSource& source, bool accurate) {
  return accurate ? source.accurate.hasHighBytes : source.probe.HasProbeWords();
}

StandingWords StandingOf(const PreparedSource& source) {
  if (source.text) return source.standing;
  return ReadStandingWin1251(source.accurate.text.data(), source.accurate.text.size());
}

bool ReadsAsRussian(const PreparedSource& source) {
  // Up to 23 word scorings: judged only when asked.
  const AccurateSample& sample = source.accurate;
  if (!sample.hasHighBytes) return false;
  const double asItStands = KnownShare(sample, IdentityTable());
  bool best = asItStands >= kReadsAsRussianShare;
  for (int f = 0; f < kTableCount && best; ++f) best = KnownShareAtMost(sample, g_codePageTables[f], asItStands);
  return best;
}
