// A detection run from the command line: the stored schemes first, as the window's scheme list
// offers them ("Auto", then the records in store order), then the search.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/messages.h"
#include "engine/smart_detection.h"

struct DetectedVariant {
  std::string variant;             // the variant string of the line, trailing blanks removed
  std::vector<std::string> names;  // filter names of the chain
  double score = 0;
  std::string sample;              // recoded sample (Windows-1251), trailing blanks removed
  bool hasSmart = false;           // a line of the accurate detection, with its scores
  SmartScores smart;
};

struct DetectionOptions {
  int precision = 7;
  int totalShow = 20;
  bool smart = true;  // the accurate detection; false: the dictionary search alone
};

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
const Bilingual& OutcomeNote(DetectOutcome o);
// "repaired", "correct", "nothing-to-repair", "hopeless" (JSON).
const char* OutcomeName(DetectOutcome o);

// Prepares the sample from `source` (the start of a text, at most what detection reads) and runs the
// search; `out` receives the list in list order. `source` is read up to its size; its data must be
// followed by a zero byte (as a std::string's is).
DetectOutcome RunDetection(const std::string& source, const DetectionOptions& options,
                           std::vector<DetectedVariant>& out);

// "Precision", "Total Show" and "Smart detection" from the store, overridden by the values given
// (-1: none).
DetectionOptions DetectionOptionsFromSettings(int precision, int totalShow, int smart);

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

inline DetectionOptions DetectionOptionsFromSettings(const DetectionArgs& args) {
  return DetectionOptionsFromSettings(args.precision, args.totalShow, args.smart);
}
