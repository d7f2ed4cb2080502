#include "cli/cli_common.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "cli/terminal_text.h"
#include "engine/detection.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "settings/scheme_upgrade.h"
#include "settings/settings_store.h"

const Bilingual kMsgCannotAutoRecode = {"This text can not be auto-recoding",
                                        "К сожалению, этот файл не может быть автоматически перекодирован"};
const Bilingual kMsgErrorReadingFile = {"Error reading file", "Ошибка при попытке считывания из файла"};
const Bilingual kMsgCantOpenFile = {"Can't open file ", "Не могу открыть файл "};
const Bilingual kMsgCantWriteFile = {"Can't write to file ", "Не могу записать в файл "};

std::string Text(const Bilingual& msg) {
  return g_bEnglish.load() ? std::string(msg.english) : Utf8ToCp1251(msg.russianUtf8);
}

void SayCp1251(const std::string& cp1251) { std::fprintf(stderr, "%s\n", ToTerminal(cp1251).c_str()); }

void SayWithPath(const Bilingual& msg, const std::string& path) {
  std::fprintf(stderr, "%s%s\n", ToTerminal(Text(msg)).c_str(), path.c_str());
}

void Say(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgramName, text.c_str()); }

int UsageError(const std::string& text) {
  Say(text);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgramName);
  return kExitUsage;
}

namespace {

// The upgrade's question on the controlling terminal; without one it is refused.
bool AskOnTerminal(const std::string& message) {
  int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    Say("the scheme store has an older format and must be replaced, which needs your consent;"
        " no terminal to ask on");
    return false;
  }
  const std::string text = ToTerminal(message) + "\n[y/N] ";
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  std::string answer;
  char c;
  while (written && read(fd, &c, 1) == 1 && c != '\n') answer += c;
  close(fd);
  const bool yes = answer == "y" || answer == "Y" || answer == "yes" || answer == "YES" || answer == "Yes";
  if (!yes) Say("the scheme store was left as it is");
  return yes;
}

}  // namespace

bool OpenStore() {
  static int state = 0;  // 0 not yet, 1 ready, -1 refused
  if (state) return state > 0;
  std::string why;
  if (!SettingsStoreUsable(&why)) Say("the settings store cannot be used (" + why + "); going on with the defaults");
  g_bEnglish = ReadIntSetting(kSectionParameters, "Language", 1);
  state = UpgradeSchemes(AskOnTerminal) ? 1 : -1;
  return state > 0;
}

std::unique_ptr<MappedFile> ReadInput(const std::string& path) {
  auto in = path == "-" ? std::make_unique<MappedFile>(STDIN_FILENO) : std::make_unique<MappedFile>(path);
  if (in->ok() && !in->bytes().empty()) return in;
  SayCp1251(Text(kMsgErrorReadingFile));
  return nullptr;
}

bool IsUtf8Cyrillic(std::string_view bytes) {
  bool cyrillic = false;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    int extra = 0;
    char32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, code = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= bytes.size()) return false;  // cut off at the end
    for (int k = 1; k <= extra; ++k) {
      const unsigned char t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      code = (code << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    if (code >= 0x400 && code <= 0x4FF) cyrillic = true;
    i += static_cast<size_t>(extra) + 1;
  }
  return cyrillic;
}

bool WriteStdout(std::string_view bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return false;
  return std::fflush(stdout) == 0;
}

bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno || *end || end == text.c_str() || v < INT_MIN || v > INT_MAX) return false;
  if (text[0] == ' ' || text[0] == '\t' || text[0] == '\n') return false;
  value = static_cast<int>(v);
  return true;
}
