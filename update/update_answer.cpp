#include "update/update_answer.h"

#include "update/update_check.h"
#include "about/version.h"

#include <QtGlobal>

namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// In the order of UpdateText; the window translates them (context "CUpdateCheck").
constexpr const char* kTexts[] = {
    QT_TRANSLATE_NOOP("CUpdateCheck", "Can't initialize internet connection!"),
    QT_TRANSLATE_NOOP("CUpdateCheck", "Can't connect to the SKARVEN server!"),
    QT_TRANSLATE_NOOP("CUpdateCheck", "Can't read data from the SKARVEN server!"),
    QT_TRANSLATE_NOOP("CUpdateCheck", "No new version."),
    QT_TRANSLATE_NOOP("CUpdateCheck", "NEW VERSION FOUND!!!\nWould you like to see more info?"),
    QT_TRANSLATE_NOOP("CUpdateCheck", "Would you like to go to the SKARVEN home page and get the new version?"),
};

}  // namespace

unsigned AnswerVersion(std::string_view bytes) {
  bytes = bytes.substr(0, 4);
  std::size_t i = 0;
  while (i < bytes.size() && IsCSpace(bytes[i])) ++i;
  bool negative = false;
  if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) negative = bytes[i++] == '-';
  long value = 0;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') value = value * 10 + (bytes[i++] - '0');
  const int number = static_cast<int>(negative ? -value : value);
  return static_cast<unsigned>(number);
}

unsigned OwnVersion() { return AnswerVersion(kVersionNumber); }

void AppendDescription(std::string& description, std::string_view bytes) {
  const std::size_t zero = bytes.find('\0');
  description.append(bytes.substr(0, zero));
}

const char* UpdateMessage(UpdateText text) { return kTexts[static_cast<int>(text)]; }

std::string UpdateEndpoint(const std::string& serverAddress) {
  std::string base = serverAddress;
  while (!base.empty() && (base.back() == '/' || IsCSpace(base.back()))) base.pop_back();
  std::size_t start = 0;
  while (start < base.size() && IsCSpace(base[start])) ++start;
  return base.substr(start) + kUpdatePath;
}
