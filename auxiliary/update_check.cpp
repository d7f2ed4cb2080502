/*
 * Runs one update check as a straight line of blocking steps: open the request, read a four-byte
 * version, ask the user, read the rest as a description, then offer the home page. Every step that
 * fails, or that the user declines, ends the check at once. The version and the description come
 * from the same answer, so the version must be read first and the description loop simply goes on
 * from there.
 */
#include "auxiliary/update_check.h"

#include <cstring>

#include "auxiliary/link_label.h"
#include "auxiliary/update_answer.h"
#include "platform/http.h"
#include "settings/settings_store.h"
#include "ui/prompts.h"
#include "ui/text.h"

namespace {

constexpr const char* kAgent = "SKARVEN_Update_Checker";
constexpr std::size_t kBufferSize = 1024;

void Tell(QWidget* parent, Prompts& prompts, UpdateText text, bool english, Prompts::Icon icon) {
  prompts.Message(parent, FromCp1251(UpdateMessage(text, english)), Prompts::Buttons::Ok, icon);
}

}  // namespace

bool UpdateCheckAvailable() { return HttpClientAvailable(); }

UpdateCheckOptions UpdateCheckOptionsFromSettings() {
  UpdateCheckOptions options;
  options.serverAddress = ReadStringSetting(kSectionParameters, kUpdateServerKey, kDefaultUpdateServer);
  options.homePage = ReadStringSetting(kSectionParameters, kHomePageKey, kDefaultHomePage);
  // Any nonzero value means English, and so does a missing one, because the default is 1.
  options.english = ReadIntSetting(kSectionParameters, "Language", 1) != 0;
  return options;
}

void CheckForUpdates(QWidget* parent, Prompts& prompts) {
  CheckForUpdates(parent, prompts, UpdateCheckOptionsFromSettings());
}

void CheckForUpdates(QWidget* parent, Prompts& prompts, const UpdateCheckOptions& options) {
  const bool english = options.english;
  HttpGet request;  // both handles; closed when it goes out of scope
  if (!request.Ready()) {
    Tell(parent, prompts, UpdateText::CantInitialize, english, Prompts::Icon::Information);
    return;
  }

  HttpOptions http;
  http.userAgent = kAgent;
  http.headers = {"Accept: text/*", std::string("User-Agent: ") + kAgent};
  http.connectTimeoutMs = options.connectTimeoutMs;
  http.totalTimeoutMs = options.totalTimeoutMs;
  http.maxBodyBytes = options.maxAnswerBytes;
  if (!request.Open(UpdateEndpoint(options.serverAddress), http)) {
    Tell(parent, prompts, UpdateText::CantConnect, english, Prompts::Icon::Information);
    return;
  }

  char buffer[kBufferSize];
  std::memset(buffer, 0, sizeof buffer);
  // The buffer was zeroed, so when fewer than four bytes arrive strnlen stops at the first zero
  // and only the received characters are compared.
  if (request.Read(buffer, 4) < 0) {
    Tell(parent, prompts, UpdateText::CantRead, english, Prompts::Icon::Information);
    return;
  }
  // An equal version also ends here; only a strictly greater one leads to the question.
  if (AnswerVersion(std::string_view(buffer, strnlen(buffer, 4))) <= OwnVersion()) {
    Tell(parent, prompts, UpdateText::NoNewVersion, english, Prompts::Icon::None);
    return;
  }
  if (prompts.Message(parent, FromCp1251(UpdateMessage(UpdateText::NewVersionFound, english)),
                      Prompts::Buttons::YesNo, Prompts::Icon::Warning) != Prompts::Yes)
    return;

  std::string description;
  for (;;) {
    std::memset(buffer, 0, sizeof buffer);
    // Continues after the four version bytes. Zero means the end of the answer, a negative result
    // a failure.
    const long n = request.Read(buffer, kBufferSize - 1);
    if (n < 0) {
      // What was collected is dropped; no question about the home page follows.
      Tell(parent, prompts, UpdateText::CantRead, english, Prompts::Icon::Information);
      return;
    }
    if (n == 0) break;
    AppendDescription(description, std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  // Closed before the question, so the connection isn't held while the user reads.
  request.Close();

  // The description is the server's plain text; the message box never reads it as markup.
  const QString question = FromCp1251(description) + QStringLiteral("\n\n") +
                           FromCp1251(UpdateMessage(UpdateText::GoHome, english));
  if (prompts.Message(parent, question, Prompts::Buttons::YesNo, Prompts::Icon::Information) != Prompts::Yes)
    return;
  // A caller's opener gets the address as stored; the default one gets it converted to a QString.
  if (options.openHomePage) {
    options.openHomePage(parent, options.homePage);
  } else {
    CLinkLabel::OpenAndReport(parent, prompts, FromCp1251(options.homePage));
  }
}
