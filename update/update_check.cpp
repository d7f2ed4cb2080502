#include "update/update_check.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <algorithm>
#include <cstring>

#include "controls/link_label.h"
#include "update/update_answer.h"
#include "settings/settings_store.h"
#include "ui/interface_language.h"
#include "ui/prompts.h"
#include "ui/text.h"

namespace {

constexpr const char* kAgent = "SKARVEN_Update_Checker";
constexpr std::size_t kBufferSize = 1024;

QString Text(UpdateText text) { return QCoreApplication::translate("CUpdateCheck", UpdateMessage(text)); }

void Tell(QWidget* parent, Prompts& prompts, UpdateText text, Prompts::Icon icon) {
  prompts.Message(parent, Text(text), Prompts::Buttons::Ok, icon);
}

}  // namespace

bool UpdateCheckAvailable() { return true; }

namespace {

long g_connectTimeoutMs = 10000;
long g_totalTimeoutMs = 30000;

}  // namespace

void SetUpdateCheckLimits(long connectTimeoutMs, long totalTimeoutMs) {
  g_connectTimeoutMs = connectTimeoutMs;
  g_totalTimeoutMs = totalTimeoutMs;
}

UpdateCheckOptions UpdateCheckOptionsFromSettings() {
  UpdateCheckOptions options;
  options.serverAddress = ReadStringSetting(kSectionParameters, kUpdateServerKey, kDefaultUpdateServer);
  options.homePage = ReadStringSetting(kSectionParameters, kHomePageKey, kDefaultHomePage);
  options.english = ReadInterfaceLanguage() != 0;
  options.connectTimeoutMs = g_connectTimeoutMs;
  options.totalTimeoutMs = g_totalTimeoutMs;
  return options;
}

CUpdateCheck::CUpdateCheck(QWidget* parent, Prompts& prompts, UpdateCheckOptions options)
    : QObject(parent), m_pParent(parent), m_prompts(prompts), m_options(std::move(options)) {
  connect(&m_request, &HttpGetRequest::Finished, this, &CUpdateCheck::OnAnswer);
}

CUpdateCheck::~CUpdateCheck() {
  m_request.Abort();
  if (m_bBusyCursor) QApplication::restoreOverrideCursor();
}

void CUpdateCheck::Start() {
  if (m_bRunning) return;
  m_bRunning = true;
  HttpOptions http;
  http.userAgent = kAgent;
  http.headers = {"Accept: text/*", std::string("User-Agent: ") + kAgent};
  http.connectTimeoutMs = m_options.connectTimeoutMs;
  http.totalTimeoutMs = m_options.totalTimeoutMs;
  http.maxBodyBytes = m_options.maxAnswerBytes;
  // The window goes on answering; the cursor says that something is under way.
  QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
  m_bBusyCursor = true;
  m_request.Start(UpdateEndpoint(m_options.serverAddress), http);
}

void CUpdateCheck::OnAnswer() {
  if (m_bBusyCursor) {
    QApplication::restoreOverrideCursor();
    m_bBusyCursor = false;
  }
  if (m_options.askWithin) {
    m_options.askWithin([this] { AskQuestions(); });
  } else {
    AskQuestions();
  }
  End();
}

void CUpdateCheck::End() {
  m_bRunning = false;
  emit Finished();
}

void CUpdateCheck::AskQuestions() {
  QWidget* parent = m_pParent.data();
  Prompts& prompts = m_prompts;
  // The questions in the language the options give, with its catalogues.
  UseInterfaceLanguage(m_options.english ? 1 : 0, QLocale::system());
  using Outcome = HttpGetRequest::Outcome;
  const Outcome outcome = m_request.Result();
  if (outcome == Outcome::NoConnection) {
    Tell(parent, prompts, UpdateText::CantConnect, Prompts::Icon::Information);
    return;
  }
  // The body is read as the server's answer always was: four bytes, then pieces of 1023 bytes; a
  // broken-off answer fails the read that comes to its end.
  const QByteArray& body = m_request.Body();
  const bool broken = outcome != Outcome::Done;
  if (body.isEmpty() && broken) {
    Tell(parent, prompts, UpdateText::CantRead, Prompts::Icon::Information);
    return;
  }
  char buffer[kBufferSize];
  std::memset(buffer, 0, sizeof buffer);
  const qsizetype head = std::min<qsizetype>(4, body.size());
  std::memcpy(buffer, body.constData(), static_cast<std::size_t>(head));
  if (AnswerVersion(std::string_view(buffer, strnlen(buffer, 4))) <= OwnVersion()) {
    Tell(parent, prompts, UpdateText::NoNewVersion, Prompts::Icon::None);
    return;
  }
  if (prompts.Message(parent, Text(UpdateText::NewVersionFound),
                      Prompts::Buttons::YesNo, Prompts::Icon::Warning) != Prompts::Yes)
    return;

  std::string description;
  for (qsizetype at = head; at < body.size(); at += kBufferSize - 1) {
    const qsizetype n = std::min<qsizetype>(kBufferSize - 1, body.size() - at);
    AppendDescription(description, std::string_view(body.constData() + at, static_cast<std::size_t>(n)));
  }
  if (broken) {
    // What was collected is dropped; no question about the home page follows.
    Tell(parent, prompts, UpdateText::CantRead, Prompts::Icon::Information);
    return;
  }

  // The description is the server's plain text; the message box never reads it as markup.
  const QString question = FromCp1251(description) + QStringLiteral("\n\n") +
                           Text(UpdateText::GoHome);
  if (prompts.Message(parent, question, Prompts::Buttons::YesNo, Prompts::Icon::Information) != Prompts::Yes)
    return;
  if (m_options.openHomePage) {
    m_options.openHomePage(parent, m_options.homePage);
  } else {
    CLinkLabel::OpenAndReport(parent, prompts, FromCp1251(m_options.homePage));
  }
}

void CheckForUpdates(QWidget* parent, Prompts& prompts) {
  CheckForUpdates(parent, prompts, UpdateCheckOptionsFromSettings());
}

void CheckForUpdates(QWidget* parent, Prompts& prompts, const UpdateCheckOptions& options) {
  CUpdateCheck check(parent, prompts, options);
  QEventLoop loop;
  QObject::connect(&check, &CUpdateCheck::Finished, &loop, &QEventLoop::quit);
  check.Start();
  if (check.IsRunning()) loop.exec();
}
