/*
 * Builds the command line's diagnostics and sends them to standard error or to a capture string.
 * Texts chosen by Tr or SystemReason pass through Utf8ToTerminal and end in Put, the one place
 * that writes. The language, the quiet flag and the capture sink are variables shared by the whole
 * process; until InitLanguage has run, texts come out in English.
 */
#include "cli/messages.h"

#include <locale.h>
#include <string.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cli/cli_common.h"
#include "cli/terminal_text.h"
#include "engine/detection.h"

namespace {

bool g_russian = false;
bool g_quiet = false;
// Not owned: the caller's string must stay alive until CaptureMessages replaces it or is given
// nullptr.
std::string* g_capture = nullptr;

void Put(const std::string& line) {
  // Captured lines are already in the terminal's encoding, so whoever shows them later must write
  // them as they are.
  if (g_capture) {
    g_capture->append(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// The system's own Russian texts where the C library has no translation installed.
struct Reason {
  int error;
  const char* russianUtf8;
};
constexpr Reason kRussianReasons[] = {
    {ENOENT, "Нет такого файла или каталога"},
    {EACCES, "Отказано в доступе"},
    {EPERM, "Операция не позволена"},
    {EISDIR, "Это каталог"},
    {ENOTDIR, "Это не каталог"},
    {ENOSPC, "На устройстве не осталось свободного места"},
    {EDQUOT, "Превышена дисковая квота"},
    {EROFS, "Файловая система доступна только для чтения"},
    {ELOOP, "Слишком много уровней символьных ссылок"},
    {EIO, "Ошибка ввода/вывода"},
    {ENOMEM, "Не удалось выделить память"},
    {EFBIG, "Файл слишком велик"},
    {ENAMETOOLONG, "Слишком длинное имя файла"},
    {EEXIST, "Файл существует"},
    {EINVAL, "Недопустимый аргумент"},
    {EMFILE, "Слишком много открытых файлов"},
    {ENXIO, "Нет такого устройства или адреса"},
    {EPIPE, "Обрыв канала"},
    {ETXTBSY, "Текстовый файл занят"},
};

// The cast matters where plain char is signed: bytes from 0x80 up would be negative there and the
// test would fail for them.
bool HasNonAscii(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) >= 0x80) return true;
  return false;
}

void Emit(const std::string& utf8) { Put(std::string(kProgramName) + ": " + Utf8ToTerminal(utf8) + "\n"); }

}  // namespace

void InitLanguage() {
  const char* lang = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      lang = v;
      break;
    }
  }
  // Two lower-case letters decide: "ru_RU.UTF-8" gives Russian, "C" or no variable at all gives
  // English.
  g_russian = lang && lang[0] == 'r' && lang[1] == 'u';
  g_bEnglish = g_russian ? 0 : 1;
}

bool RussianMessages() { return g_russian; }

std::string Tr(const Bilingual& text, const std::vector<std::string>& args) {
  const std::string form = g_russian ? text.russianUtf8 : text.english;
  std::string out;
  for (size_t i = 0; i < form.size(); ++i) {
    // With "%1: %2" and the single argument "a" the result is "a: ", since a number without an
    // argument vanishes. A '%' before anything but 1 to 9 stays. Arguments are not scanned again,
    // so a "%1" inside a file name is printed as it stands.
    if (form[i] == '%' && i + 1 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9') {
      const size_t k = static_cast<size_t>(form[i + 1] - '1');
      if (k < args.size()) out += args[k];
      ++i;
    } else {
      out += form[i];
    }
  }
  return out;
}

std::string SystemReason(int error) {
  if (!g_russian) {
    // The C library's English text, whatever language the locale has.
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c ? strerror_l(error, c) : strerror(error);
  }
  // The installed translation, when the locale has one; else our own text of the common ones.
  locale_t here = uselocale(nullptr);
  const char* translated = strerror_l(error, here);
  // A byte outside ASCII is the sign of a real translation, as an untranslated English reason has
  // none.
  if (translated && HasNonAscii(translated)) return TerminalToUtf8(translated);
  for (const Reason& r : kRussianReasons)
    if (r.error == error) return r.russianUtf8;
  return "системная ошибка " + std::to_string(error);
}

void SetQuiet(bool quiet) { g_quiet = quiet; }

void CaptureMessages(std::string* sink) { g_capture = sink; }

void SayError(const std::string& utf8) { Emit(utf8); }

void SayNote(const std::string& utf8) {
  if (!g_quiet) Emit(utf8);
}

void SayLine(const std::string& utf8) { Put(Utf8ToTerminal(utf8) + "\n"); }

void SayFileError(const std::string& path, int error) {
  // Only the reason is converted; the path's bytes go out unchanged.
  Put(std::string(kProgramName) + ": " + path + ": " + Utf8ToTerminal(SystemReason(error)) + "\n");
}

void SayFileText(const std::string& path, const std::string& utf8, bool note) {
  if (note && g_quiet) return;
  Put(std::string(kProgramName) + ": " + path + ": " + Utf8ToTerminal(utf8) + "\n");
}
