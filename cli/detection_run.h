// A detection run from the command line: the stored schemes first, as the window's scheme list
// offers them ("Auto", then the records in store order), then the search.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/messages.h"
#include "cli/source_text.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/recode/ways_in.h"

struct DetectedVariant {
  std::string variant;             // the variant string of the line, trailing blanks removed
  std::vector<std::string> names;  // filter names of the chain
  double score = 0;
  std::string sample;              // recoded sample (Windows-1251), trailing blanks removed
  bool hasSmart = false;           // a line of the accurate detection, with its scores
  AccurateScores smart;
  WayIn way;                       // how the line took a text source's characters
  LostLetters lost;                // letters it gives back where the way in lost a byte
  std::string line;                // the listed line as the run left it
};

struct DetectionOptions {
  int precision = 7;
  int totalShow = 20;
  bool smart = true;  // the accurate detection; false: the dictionary search alone
  int noSj = 0, wAsVe = 0;  // the transliteration settings
};

// Reads the stored schemes that every run of this process tries first (done by the first run when
// not called before).
void LoadStoredSchemes();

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

// Prepares the sample from the start of a source (at most what detection reads: no copy of the
// whole file) and runs the search; `out` receives the list in list order.
DetectOutcome RunDetection(const SourceText& source, const DetectionOptions& options,
                           std::vector<DetectedVariant>& out);

// What --auto does with the outcome of the last run: as the outcome, but in the faithful mode a text
// that reads as Russian as it stands is left alone whatever the list's first line (detect keeps the
// faithful list and its verdict).
DetectOutcome OutcomeForAuto(DetectOutcome outcome, const DetectionOptions& options);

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
