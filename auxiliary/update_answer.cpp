/*
 * Holds the parts of the update check that need neither network nor window: reading the version
 * number, collecting the description, choosing message texts and forming the request address.
 * Versions compare as plain unsigned numbers, so the answer and the program's own number go
 * through the same reader. Texts stay in Windows-1251 until the caller converts them for display.
 */
#include "auxiliary/update_answer.h"

#include "auxiliary/update_check.h"
#include "auxiliary/version.h"
#include "engine/win1251_literal.h"

namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct TextPair {
  std::string_view english;
  std::string_view russian;
};

constexpr auto kRuCantInitialize = Win1251("Невозможно проинициализировать соединение с Internet!");
constexpr auto kRuCantConnect = Win1251("Невозможно подключиться к серверу SKARVEN!");
constexpr auto kRuCantRead = Win1251("Невозможно прочитать данные с сервера SKARVEN!");
constexpr auto kRuNoNewVersion = Win1251("Нет новой версии.");
constexpr auto kRuNewVersionFound = Win1251("НОВАЯ ВЕРСИЯ НАЙДЕНА!!!\nХотите увидеть дополнительную информацию?");
constexpr auto kRuGoHome = Win1251("Вы хотите пойти на домашнюю страницу SKARVEN и взять новую версию?");

// Indexed by UpdateText, so the rows must stay in the order of that enum.
constexpr TextPair kTexts[] = {
    {"Can't initialize internet connection!", kRuCantInitialize.view()},
    {"Can't connect to the SKARVEN server!", kRuCantConnect.view()},
    {"Can't read data from the SKARVEN server!", kRuCantRead.view()},
    {"No new version.", kRuNoNewVersion.view()},
    {"NEW VERSION FOUND!!!\nWould you like to see more info?", kRuNewVersionFound.view()},
    {"Would you like to go to the SKARVEN home page and get the new version?", kRuGoHome.view()},
};

}  // namespace

unsigned AnswerVersion(std::string_view bytes) {
  // Four bytes hold at most 9999, so the sum below cannot overflow. "1600" gives 1600, " 16x"
  // gives 16, and text without leading digits gives 0.
  bytes = bytes.substr(0, 4);
  std::size_t i = 0;
  while (i < bytes.size() && IsCSpace(bytes[i])) ++i;
  bool negative = false;
  if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) negative = bytes[i++] == '-';
  long value = 0;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') value = value * 10 + (bytes[i++] - '0');
  const int number = static_cast<int>(negative ? -value : value);
  // A negative number wraps: with a 32-bit int, "-1" becomes 4294967295.
  return static_cast<unsigned>(number);
}

unsigned OwnVersion() { return AnswerVersion(kVersionNumber); }

void AppendDescription(std::string& description, std::string_view bytes) {
  const std::size_t zero = bytes.find('\0');
  // Without a zero byte, find() returns npos and the whole piece is appended.
  description.append(bytes.substr(0, zero));
}

std::string UpdateMessage(UpdateText text, bool english) {
  const TextPair& pair = kTexts[static_cast<int>(text)];
  return std::string(english ? pair.english : pair.russian);
}

std::string UpdateEndpoint(const std::string& serverAddress) {
  std::string base = serverAddress;
  while (!base.empty() && (base.back() == '/' || IsCSpace(base.back()))) base.pop_back();
  std::size_t start = 0;
  while (start < base.size() && IsCSpace(base[start])) ++start;
  return base.substr(start) + kUpdatePath;
}
