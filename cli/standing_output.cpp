#include "cli/standing_output.h"

#include "cli/cli_common.h"
#include "engine/accurate/language.h"
#include "settings/settings_store.h"

namespace {

// Correct 8-bit Cyrillic is judged as Windows-1251, but also as KOI8-U (Ukrainian, Belarusian,
// Bulgarian saved in KOI8): where only the KOI8-U reading is clean, the page is not Windows-1251.
bool ReadsAsWin1251(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const StandingWords win = ReadStandingWin1251(p, bytes.size());
  const StandingWords koi = ReadStandingKoi8u(p, bytes.size());
  return !(LooksOtherCyrillic(koi) && koi.damagedWords < win.damagedWords);
}

bool AllAscii(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool OutputEncodingAsked(const Encoding* given, Encoding& asked) {
  if (given) {
    asked = *given;
    return true;
  }
  switch (ReadIntSetting(kSectionParameters, "Output encoding", 0)) {
    case 1: asked = {true, CodePage::Win1251}; return true;
    case 2: asked = {false, CodePage::Win1251}; return true;
    default: return false;
  }
}

std::string PlanStandingOutput(const Encoding* given, const SourceText& source, DetectOutcome outcome,
                               const Input& input, RecodeJob& job) {
  Encoding asked;
  if (!OutputEncodingAsked(given, asked)) return "";
  Encoding own;
  if (source.utf8) {
    own = {true, CodePage::Win1251};
  } else if (outcome == DetectOutcome::CorrectAsItStands && ReadsAsWin1251(input.head())) {
    own = {false, CodePage::Win1251};
  } else {
    // ASCII is the same in every encoding written; other bytes of a page not known are not guessed at.
    if (input.whole() && AllAscii(input.head())) return "";
    return Tr("its encoding is not known, so it was left as it is (not converted to %1)",
              {EncodingName(asked)});
  }
  if (own == asked) return "";
  job.convertUnchanged = true;
  job.from = own;
  job.to = asked;
  return Tr("its characters written in %1", {EncodingName(asked)});
}
