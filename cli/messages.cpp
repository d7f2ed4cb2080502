#include "cli/messages.h"

#include <libintl.h>
#include <locale.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/cli_common.h"
#include "cli/quoted_name.h"
#include "cli/terminal_text.h"

namespace {

bool g_russian = false;
bool g_translated = false;  // a catalogue is in force
bool g_quiet = false;
thread_local std::string* g_capture = nullptr;  // each worker collects its own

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

void Emit(const std::string& utf8) { Put(std::string(kProgramName) + ": " + Utf8ToTerminal(utf8) + "\n"); }

}  // namespace

std::string CatalogueFolder() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string folder(self, static_cast<size_t>(n));
    folder.erase(folder.find_last_of('/') + 1);
    folder += "../share/locale";
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return folder;
  }
  return VELTRIX_LOCALE_DIR;
}

const char* TranslatedText(const char* english) { return dgettext(kTextDomain, english); }

void InitLanguage() {
  // A locale that is named but not installed (no localedef run for it) still picks its catalogues:
  // the C library reads LANGUAGE in any locale but the plain "C" one.
  const char* named = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      named = v;
      break;
    }
  }
  if (named && !setlocale(LC_MESSAGES, "") && setlocale(LC_MESSAGES, "C.UTF-8")) {
    const char* language = std::getenv("LANGUAGE");
    if (!language || !*language) {
      const std::string wanted(named, std::strcspn(named, ".@"));
      if (wanted != "C" && wanted != "POSIX") setenv("LANGUAGE", wanted.c_str(), 1);
    }
  }
  bindtextdomain(kTextDomain, CatalogueFolder().c_str());
  // Our texts and the C library's reasons come as UTF-8 and are converted for the terminal when shown.
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  bind_textdomain_codeset("libc", "UTF-8");
  // The catalogue in force names its language in its header; none: English.
  const std::string header = dgettext(kTextDomain, "");
  const size_t at = header.find("Language: ");
  g_translated = !header.empty();
  g_russian = at != std::string::npos && header.compare(at + 10, 2, "ru") == 0;
}

bool RussianMessages() { return g_russian; }

std::string Tr(const char* english, const std::vector<std::string>& args) {
  const std::string form = TranslatedText(english);
  std::string out;
  for (size_t i = 0; i < form.size(); ++i) {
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
  // The C library's own text in the locale's language where our messages are translated too (its
  // catalogue, libc-l10n, gives it as UTF-8); its English text otherwise, so one message keeps one
  // language.
  if (!g_translated) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c ? strerror_l(error, c) : strerror(error);
  }
  return strerror_l(error, uselocale(nullptr));
}

void SetQuiet(bool quiet) { g_quiet = quiet; }

void CaptureMessages(std::string* sink) { g_capture = sink; }

void SayError(const std::string& utf8) { Emit(utf8); }

void SayNote(const std::string& utf8) {
  if (!g_quiet) Emit(utf8);
}

void SayLine(const std::string& utf8) { Put(Utf8ToTerminal(utf8) + "\n"); }

void SayFileError(const std::string& path, int error) {
  Put(std::string(kProgramName) + ": " + QuotedName(path) + ": " + Utf8ToTerminal(SystemReason(error)) + "\n");
}

void SayFileText(const std::string& path, const std::string& utf8, bool note) {
  if (note && g_quiet) return;
  Put(std::string(kProgramName) + ": " + QuotedName(path) + ": " + Utf8ToTerminal(utf8) + "\n");
}
