// What the accurate run reads of a prepared text source besides g_sample and g_accurateSample: the
// text through its other ways in, and how the source reads as it stands.
#pragma once

#include <vector>

#include "engine/faithful/scoring.h"
#include "engine/accurate/language.h"
#include "engine/accurate/sample.h"
#include "engine/pages/unicode_pages.h"

struct WayReading {
  CodePage page = CodePage::Win1251;
  AccurateSample sample;                      // the accurate sample of the text in this page
  unsigned char lineSample[kSampleSize];   // g_sample as PrepareSample makes it of that text
};

// The ways of the prepared text source other than Windows-1251. Empty for a byte source, and when
// the prepared sample is no longer the text's (PrepareSample was called on other bytes since).
const std::vector<WayReading>& PreparedOtherWays();
// How the prepared source reads as it stands: the text source's characters, or else the sample's
// bytes read as Windows-1251.
StandingWords PreparedStanding();
// True when the prepared source is a text source that PrepareSample's bytes still belong to.
bool PreparedIsText();
// Forgets the verdict of the last run (a new source is prepared).
void ForgetRunVerdict();
