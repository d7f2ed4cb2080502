#include "cli/detection_run.h"

#include <algorithm>

#include "cli/cli_common.h"
#include "cli/option_parsing.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/pages/filters.h"
#include "engine/faithful/scoring.h"
#include "engine/faithful/word_lists.h"
#include "engine/recode/ways_in.h"
#include "cli/store_access.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"

namespace {


// The scheme list as the window fills it: "Auto", then every record the listing reaches, read once
// per process; lookups by name go over that listing in store order, with the store's case rule.
class StoreSchemeSource : public SchemeSource {
 public:
  StoreSchemeSource() {
    names_.push_back("Auto");
    variants_.push_back("");
    for (const auto& [name, variant] : ListedSchemes()) {
      names_.push_back(name);
      variants_.push_back(variant);
    }
  }
  int ItemCount() override { return static_cast<int>(names_.size()); }
  bool ItemText(int index, std::string& name) override {
    if (index < 0 || index >= ItemCount()) return false;
    name = names_[index];
    return true;
  }
  // The store's own lookup: by its index of names, not a walk over the list per item.
  bool FindVariantByName(const std::string& name, std::string& variant) override {
    return FindListedScheme(name, variant);
  }

 private:
  std::vector<std::string> names_, variants_;
};

StoreSchemeSource& StoredSchemes() {
  static StoreSchemeSource schemes;
  return schemes;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The score of a listed chain, counted over the probe words as the run counts it.
double ScoreOfChain(const int slots[kChainSlots], int count) {
  auto hits = [&](const unsigned char* word, int m) {
    unsigned char window[5];
    ApplyChain(window, word, count, slots, m + 1, false);
    UpperCaseCyrillic(window);
    return IsListedWord(window, m);
  };
  int h2 = 0, h3 = 0, h4 = 0;
  for (int r = 0; r < g_nProbe2; ++r) h2 += hits(g_probe2[r], 2);
  for (int r = 0; r < g_nProbe3; ++r) h3 += hits(g_probe3[r], 3);
  for (int r = 0; r < g_nProbe4; ++r) h4 += hits(g_probe4[r], 4);
  auto percent = [](int h, int n) { return n > 0 ? 100 * h / n : 0; };
  return ScoreOf(percent(h4, g_nProbe4), percent(h3, g_nProbe3), percent(h2, g_nProbe2));
}

DetectedVariant Describe(const std::string& line) {
  DetectedVariant v;
  v.line = line;
  v.way = WayOfLine(line);
  v.lost = LostLettersOfLine(line);
  v.variant = TrimRight(VariantOfListedLine(line));
  v.sample = TrimRight(line.substr(0, std::min<size_t>(line.size(), kLineSampleBytes)));
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = v.variant;
  const int count = ParseVariant(slots, parsed, nullptr, false);
  for (int i = 0; i < count; ++i) v.names.push_back(FilterName(slots[i]));
  v.score = count > 0 ? ScoreOfChain(slots, count) : 0;
  return v;
}

}  // namespace

DetectionOptions DetectionOptionsFromSettings(int precision, int totalShow, int smart) {
  DetectionOptions o;
  o.precision = precision >= 0 ? precision : ReadIntSetting(kSectionRecoding, "Precision", 7);
  o.totalShow = totalShow >= 0 ? totalShow : ReadIntSetting(kSectionRecoding, "Total Show", 20);
  o.smart = (smart >= 0 ? smart : ReadIntSetting(kSectionRecoding, "Smart detection", 1)) != 0;
  o.noSj = ReadIntSetting(kSectionParameters, "No Sj", 0);
  o.wAsVe = ReadIntSetting(kSectionParameters, "W as Ve", 0);
  return o;
}

std::optional<int> DetectionOption(int code, const char* arg, DetectionArgs& args) {
  switch (code) {
    case 'p': return IntOption("--precision", arg, 0, 9, args.precision);
    case 't': return IntOption("--total-show", arg, 1, 999, args.totalShow);
    case 'S':
    case 'F': {
      const int wanted = code == 'S';
      if (args.smart >= 0 && args.smart != wanted)
        return UsageError(Tr("give either --smart or --faithful"));
      args.smart = wanted;
      return kExitOk;
    }
  }
  return std::nullopt;
}

const char* OutcomeNote(DetectOutcome o) {
  static const char* const correct = N_("the text already reads correctly as it stands; it needs no recoding");
  static const char* const nothing = N_("nothing in the text looks like garbled Cyrillic; it needs no recoding");
  return o == DetectOutcome::NothingToRepair ? nothing : correct;
}

void LoadStoredSchemes() { StoredSchemes(); }

const char* OutcomeName(DetectOutcome o) {
  switch (o) {
    case DetectOutcome::Repaired: return "repaired";
    case DetectOutcome::CorrectAsItStands: return "correct";
    case DetectOutcome::NothingToRepair: return "nothing-to-repair";
    case DetectOutcome::Hopeless: return "hopeless";
  }
  return "hopeless";
}

DetectOutcome OutcomeForAuto(DetectOutcome outcome, const DetectionOptions& options) {
  // The faithful list never weighs the text as it stands: its first line is no repair of a text
  // that already reads as Russian.
  if (outcome == DetectOutcome::Repaired && !options.smart && SourceReadsAsRussian())
    return DetectOutcome::CorrectAsItStands;
  return outcome;
}

DetectOutcome RunDetection(const SourceText& source, const DetectionOptions& options,
                           std::vector<DetectedVariant>& out) {
  out.clear();
  InitDetectionTables();
  g_bAccurateDetection = options.smart ? 1 : 0;
  if (source.utf8) {
    // A text with no way in at all (no page holds its letters) is left as it is.
    if (!PrepareTextSource(source.text)) return DetectOutcome::NothingToRepair;
  } else {
    // The engine reads up to the zero a string keeps after its bytes: no copy.
    const std::string& bytes = *source.bytes;
    PrepareByteSource(reinterpret_cast<const unsigned char*>(bytes.c_str()),
                      static_cast<int>(std::min<size_t>(bytes.size(), 0x7FFFFFFF)));
  }
  g_nPrecision = options.precision;
  g_nTotalShow = options.totalShow;
  g_bNoSj = options.noSj;
  g_bWAsVe = options.wAsVe;

  MemoryVariantList list;
  if (DetectionPossible()) {
    ResetRunState(&list);
    DetectionWorker(&StoredSchemes());  // the accurate or the faithful run, as g_bAccurateDetection says
    g_hVariantList = nullptr;
  } else {
    ResetRunState(nullptr);
  }
  for (const std::string& line : list.lines) {
    DetectedVariant v = Describe(line);
    if (options.smart) v.hasSmart = AccurateScoresOf(VariantOfLine(line), v.smart);
    out.push_back(std::move(v));
  }
  switch (LastRunVerdict()) {
    case RunVerdict::Repaired: return out.empty() ? DetectOutcome::Hopeless : DetectOutcome::Repaired;
    case RunVerdict::CorrectAsItStands: return DetectOutcome::CorrectAsItStands;
    case RunVerdict::NothingToRepair: return DetectOutcome::NothingToRepair;
    case RunVerdict::Hopeless: return DetectOutcome::Hopeless;
  }
  return DetectOutcome::Hopeless;
}
