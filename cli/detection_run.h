// A detection run from the command line: the stored schemes first, as the window's scheme list
// offers them ("Auto", then the records in store order), then the search.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/messages.h"
#include "cli/source_text.h"
#include "engine/detector.h"

// The schemes every run of this process tries first, read from the store by the first call (a batch
// calls it before its workers start).
const std::vector<StoredScheme>& StoredSchemes();

// What a run says of a text:
//  Repaired           the list's first line is the repair;
//  CorrectAsItStands  the text reads as it stands (correct Russian, or another language);
//  NothingToRepair    nothing in it looks Cyrillic (ASCII, Latin-script text as it stands);
//  Hopeless           it looks damaged and no repair was found.
enum class DetectOutcome { Repaired, CorrectAsItStands, NothingToRepair, Hopeless };

// True for the verdicts under which a text is written unchanged.
inline bool LeftUnchanged(DetectOutcome o) {
  return o == DetectOutcome::CorrectAsItStands || o == DetectOutcome::NothingToRepair;
}
// The note for a text written unchanged.
const char* OutcomeNote(DetectOutcome o);
// "repaired", "correct", "nothing-to-repair", "hopeless" (JSON).
const char* OutcomeName(DetectOutcome o);

struct Detection {
  DetectOutcome outcome = DetectOutcome::Hopeless;
  bool readsAsRussian = false;  // the text reads as Russian as it stands
  std::vector<Candidate> list;  // in list order, best first
};

// Runs the search over the start of a source (at most what detection reads: no copy of the whole
// file). Safe on any number of threads at once.
Detection RunDetection(const SourceText& source, const DetectOptions& options);

// What --auto does with the outcome of a run: as the outcome, but in the faithful mode a text that
// reads as Russian as it stands is left alone whatever the list's first line (detect keeps the
// faithful list and its verdict).
DetectOutcome OutcomeForAuto(const Detection& detection, const DetectOptions& options);

// "Precision", "Total Show" and "Smart detection" from the store, overridden by the values given
// (-1: none).
DetectOptions DetectionOptionsFromSettings(int precision, int totalShow, int smart);

// --precision, --total-show, --smart and --faithful as a command takes them (-1: not given, the store
// decides). Their short options are "p:t:"; --smart and --faithful have the codes 'S' and 'F'.
struct DetectionArgs {
  int precision = -1;
  int totalShow = -1;
  int smart = -1;
};

// Takes the option `code` if it is one of DetectionArgs: kExitOk or the usage error's status.
// Nothing for any other option.
std::optional<int> DetectionOption(int code, const char* arg, DetectionArgs& args);

inline DetectOptions DetectionOptionsFromSettings(const DetectionArgs& args) {
  return DetectionOptionsFromSettings(args.precision, args.totalShow, args.smart);
}
