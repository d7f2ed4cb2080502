// A source as a detection reads it, prepared once: the probe words and sample of the dictionary
// scoring, the stretch of the accurate detection, and for a text source its ways in and the text
// through each of them. Only read while runs go on, so any number of runs may share one.
#pragma once

#include <string_view>
#include <vector>

#include "engine/accurate/language.h"
#include "engine/accurate/sample.h"
#include "engine/faithful/scoring.h"
#include "engine/pages/unicode_pages.h"
#include "engine/recode/ways_in.h"

// A text source through one of its ways other than Windows-1251.
struct WayReading {
  CodePage page = CodePage::Win1251;
  AccurateSample sample;                 // the accurate sample of the text in this page
  unsigned char lineSample[kSampleSize];  // the sample the lines are made of, as PrepareProbeSample makes it
};

struct PreparedSource {
  ProbeSample probe;         // of the bytes, or of a text source in Windows-1251
  AccurateSample accurate;   // likewise
  bool text = false;         // a text source: the fields below hold its ways
  TextWays ways;
  std::vector<WayReading> others;  // the ways other than Windows-1251
  StandingWords standing;          // how the text reads as it stands
};

// Prepares a byte source of `length` bytes (text[length] is zero).
void PrepareBytes(const unsigned char* text, int length, PreparedSource& out);
// Prepares a text source (at most its first kTextSampleBytes, cut at a character). False when the
// text has no way in at all.
bool PrepareText(std::string_view utf8, PreparedSource& out);

// True when a run can be started on the source: probe words in the faithful mode, any
// Cyrillic-looking byte in the accurate mode.
bool DetectionPossible(const PreparedSource& source, bool accurate);
// How the source reads as it stands: a text source's characters, else the stretch's bytes read as
// Windows-1251.
StandingWords StandingOf(const PreparedSource& source);
// The source already reads as Russian in Windows-1251, and no single filter reads it better.
bool ReadsAsRussian(const PreparedSource& source);
// The ways of a text source; nullptr for bytes.
inline const TextWays* TextWaysOf(const PreparedSource& source) { return source.text ? &source.ways : nullptr; }
