// engine/: the recoding engine. pages/ the code pages and filters, recode/ whole texts and the ways a
// text enters, faithful/ the dictionary search and its literal oracle, accurate/ the accurate
// detection and its oracle, model/ the generated models, threads/ the worker pool.
//
// A detection as a value: a Detector holds one source, prepared once; Run() searches it with the
// options and stored schemes given and returns what it found. Nothing of a run lives outside the
// Detector and the RunControl the caller passes, so any number of detections may run at once on as
// many threads, each giving exactly what it gives alone. The byte tables, the models and the thread
// pool are shared by all and only read.
#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/accurate/accurate_scores.h"
#include "engine/recode/lost_bytes.h"
#include "engine/recode/ways_in.h"
#include "engine/run_control.h"

class VariantList;

// What a source is: bytes in some 8-bit page, or text (valid UTF-8) that enters through the pages
// that hold its characters.
enum class SourceKind { Bytes, Text };

// A scheme of the store, tried before the search: its name and its variant string. Where two schemes
// share a name, the first one's variant string stands for both, as the window's scheme list does.
struct StoredScheme {
  std::string name;
  std::string variant;
};

// One listed line.
struct Candidate {
  std::string sample;               // the recoded sample (Windows-1251), trailing blanks removed
  // The sample as UTF-8, as it is to be shown: of a text source, each kept-aside character at its
  // place ("£", "😀", where `sample` holds a stand-in); of bytes, `sample` read as Windows-1251.
  std::string text;
  std::string variant;              // the variant string, without the way tag, trailing blanks removed
  std::vector<std::string> names;   // the filter names of the chain
  double score = 0;                 // the faithful score of the chain over the probe words
  bool hasAccurate = false;         // a line of the accurate detection, with its scores
  AccurateScores accurate;
  WayIn way;                        // how the line took a text source's characters
  LostLetters lost;                 // letters given back where the way in lost a byte
  std::string line;                 // the line as the window lists it: sample, marker, variant, way tag
};

struct DetectResult {
  RunVerdict verdict = RunVerdict::NothingToRepair;
  int found = 0;                      // lines found (the list holds at most totalShow of them)
  bool readsAsRussian = false;        // the source reads as Russian as it stands
  bool stopped = false;               // the run was stopped before its end
  std::vector<Candidate> candidates;  // in list order, best first
};

class Detector {
 public:
  // At most the first kTextSampleBytes of a text (cut at a character) and the first MiB of bytes are
  // read; the whole text is recoded afterwards along the chosen line (RecodeTextThrough).
  Detector(std::string_view source, SourceKind kind);
  ~Detector();
  Detector(Detector&&) noexcept;
  Detector& operator=(Detector&&) noexcept;

  // False when the text has no way in at all (no page holds its letters). Run() still searches it
  // through Windows-1251, the characters it lacks kept aside (a misreading of UTF-8 may repair it).
  bool HasWayIn() const;
  // The ways in of a text source; nullptr for bytes.
  const TextWays* Ways() const;
  // True when Run() has something to search in this mode: probe words (faithful), or any byte that
  // may be garbled Cyrillic (accurate). Otherwise Run() only says how the source reads as it stands.
  bool CanSearch(bool accurate) const;
  // The prepared sample the listed lines are made of (kSampleSize bytes, zeros after the text): of
  // the source's bytes, or of a text source as `way` reads it (Windows-1251 unless the way names
  // another page of the text's).
  const unsigned char* LineSample(const WayIn& way = WayIn()) const;

  DetectResult Run(const DetectOptions& options, std::span<const StoredScheme> schemes, RunControl& control) const;
  DetectResult Run(const DetectOptions& options, std::span<const StoredScheme> schemes = {}) const;

 private:
  struct Prepared;
  std::unique_ptr<Prepared> prepared_;
};
