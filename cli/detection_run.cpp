/*
 * Runs detection for the commands and puts its result into the terms they report. Options come
 * from the arguments first and the settings store second; RunDetection hands them to the Detector
 * along with the stored schemes. The outcome then gets its wording from OutcomeNote or
 * OutcomeName, while OutcomeForAuto may first change a repair into "leave alone".
 */
#include "cli/detection_run.h"

#include <algorithm>

#include "cli/cli_common.h"
#include "cli/option_parsing.h"
#include "cli/store_access.h"
#include "settings/settings_store.h"

const std::vector<StoredScheme>& StoredSchemes() {
  // The scheme list as the window fills it, read once per process.
  static const std::vector<StoredScheme> schemes = ListedSchemes();
  return schemes;
}

DetectOptions DetectionOptionsFromSettings(int precision, int totalShow, int smart) {
  DetectOptions o;
  // Negative means not given, so an explicit 0 still overrides the store: --precision 0 gives 0,
  // not the stored value or the default 7.
  o.precision = precision >= 0 ? precision : ReadIntSetting(kSectionRecoding, "Precision", 7);
  o.totalShow = totalShow >= 0 ? totalShow : ReadIntSetting(kSectionRecoding, "Total Show", 20);
  o.accurate = (smart >= 0 ? smart : ReadIntSetting(kSectionRecoding, "Smart detection", 1)) != 0;
  // These two have no override among the parameters; the store alone decides them.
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
      // Repeating the same option is accepted; --smart followed by --faithful compares 1 with 0
      // and is refused.
      if (args.smart >= 0 && args.smart != wanted)
        return UsageError(Tr("give either --smart or --faithful"));
      args.smart = wanted;
      return kExitOk;
    }
  }
  // No value means the code is not one of these options, which lets the caller tell it from a
  // usage error already reported.
  return std::nullopt;
}

const char* OutcomeNote(DetectOutcome o) {
  static const char* const correct = N_("the text already reads correctly as it stands; it needs no recoding");
  static const char* const nothing = N_("nothing in the text looks like garbled Cyrillic; it needs no recoding");
  // Every outcome except NothingToRepair gets the "reads correctly" text, so check LeftUnchanged
  // first, as detect does.
  return o == DetectOutcome::NothingToRepair ? nothing : correct;
}

const char* OutcomeName(DetectOutcome o) {
  switch (o) {
    case DetectOutcome::Repaired: return "repaired";
    case DetectOutcome::CorrectAsItStands: return "correct";
    case DetectOutcome::NothingToRepair: return "nothing-to-repair";
    case DetectOutcome::Hopeless: return "hopeless";
  }
  return "hopeless";
}

DetectOutcome OutcomeForAuto(const Detection& detection, const DetectOptions& options) {
  // The faithful list never weighs the text as it stands: its first line is no repair of a text
  // that already reads as Russian.
  if (detection.outcome == DetectOutcome::Repaired && !options.accurate && detection.readsAsRussian)
    return DetectOutcome::CorrectAsItStands;
  return detection.outcome;
}

Detection RunDetection(const SourceText& source, const DetectOptions& options) {
  Detection detection;
  const Detector detector = source.utf8 ? Detector(source.text, SourceKind::Text)
                                        : Detector(*source.bytes, SourceKind::Bytes);
  // A text with no way in at all (no page holds its letters) is left as it is.
  if (source.utf8 && !detector.HasWayIn()) {
    detection.outcome = DetectOutcome::NothingToRepair;
    return detection;
  }
  DetectResult result = detector.Run(options, StoredSchemes());
  detection.readsAsRussian = result.readsAsRussian;
  detection.list = std::move(result.candidates);
  switch (result.verdict) {
    case RunVerdict::Repaired:
      // An empty list turns Repaired into Hopeless, so a Repaired outcome guarantees a first
      // candidate; detect's brief output calls list.front() on that basis.
      detection.outcome = detection.list.empty() ? DetectOutcome::Hopeless : DetectOutcome::Repaired;
      break;
    case RunVerdict::CorrectAsItStands: detection.outcome = DetectOutcome::CorrectAsItStands; break;
    case RunVerdict::NothingToRepair: detection.outcome = DetectOutcome::NothingToRepair; break;
    case RunVerdict::Hopeless: detection.outcome = DetectOutcome::Hopeless; break;
  }
  return detection;
}
