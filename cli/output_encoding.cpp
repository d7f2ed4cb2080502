/*
 * Works out an Encoding from four sources: an argument, the stored setting, the terminal's codeset
 * and the last filter of a chain. An Encoding is a UTF-8 flag with a code page; where the flag is
 * set, the page is filled with Win1251 merely to have a value. The functions that can fail assign
 * their result just before they succeed, so the caller's Encoding keeps its old value on failure.
 */
#include "cli/output_encoding.h"

#include <cstring>

#include "cli/cli_common.h"
#include "cli/terminal_text.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filters.h"
#include "settings/settings_store.h"

namespace {

// Where a filter's display name says its result is: "Koi->Win", "Koi->Win (std)", "Win->Utf8".
bool EncodingOfName(std::string_view target, Encoding& e) {
  // Matching by prefix lets a tail such as " (std)" pass: "Win (std)" still gives Win1251.
  struct {
    const char* prefix;
    bool utf8;
    CodePage page;
  } const names[] = {{"Win", false, CodePage::Win1251},    {"Koi", false, CodePage::Koi8r},
                     {"Alt", false, CodePage::Ibm866},      {"Iso", false, CodePage::Iso88595},
                     {"Mac", false, CodePage::MacCyrillic}, {"Latinica", false, CodePage::Win1251},
                     {"1252", false, CodePage::Win1252},    {"Utf8", true, CodePage::Win1251}};
  for (const auto& n : names)
    if (target.substr(0, std::strlen(n.prefix)) == n.prefix) {
      e = {n.utf8, n.page};
      return true;
    }
  return false;
}

}  // namespace

std::string EncodingName(Encoding e) { return e.utf8 ? "utf-8" : CodePageName(e.page); }

int ParseToOption(const char* arg, Encoding& to, const char* command) {
  std::string lower(arg);
  // Lowered by hand for ASCII letters alone, so the locale has no say; the page lookup below gets
  // the argument as typed.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "utf-8" || lower == "utf8") {
    to = {true, CodePage::Win1251};
    return kExitOk;
  }
  CodePage page;
  if (ParseCodePageName(arg, page)) {
    to = {false, page};
    return kExitOk;
  }
  return UsageError(Tr("--to takes utf-8, windows-1251 (cp1251), windows-1252 (cp1252), koi8-r, ibm866 (cp866), "
                        "iso-8859-5 or mac-cyrillic, not \"%1\"",
                       {arg}),
                    command);
}

Encoding EncodingFromSetting(bool utf8Source, Encoding result) {
  return TargetEncoding(OutputEncodingOfValue(ReadIntSetting(kSectionParameters, "Output encoding", 0)), utf8Source,
                        result);
}

bool TerminalEncoding(Encoding& e) {
  const std::string set = TerminalCodeset();
  if (set == "UTF-8") {
    e = {true, CodePage::Win1251};
    return true;
  }
  CodePage page;
  if (!ParseCodePageName(set, page)) return false;
  e = {false, page};
  return true;
}

// Takes the target from the display name of the filter that ends the chain: for "Koi->Win (std)"
// the arrow is at 3, the text from 5 on is "Win (std)", and the result is Windows-1251. False when
// no filter is parsed, or when its name is missing, has no arrow or has an unlisted target.
bool ResultEncodingOfVariant(const std::string& variant, Encoding& result) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string names = variant;
  const int count = ParseVariant(slots, names, nullptr, false);
  if (count == 0) return false;
  // The last filter applied: the chain ends at one that nothing may follow.
  int last = 0;
  while (last + 1 < count && !EndsChain(slots[last])) ++last;
  const char* name = FilterName(slots[last]);
  if (!name) return false;
  const std::string_view n(name);
  const size_t arrow = n.find("->");
  return arrow != std::string_view::npos && EncodingOfName(n.substr(arrow + 2), result);
}
