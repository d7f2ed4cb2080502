// The "Check the new versions" command: asks the update server whether a newer version exists,
// shows its description and offers to open the home page.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <string>

#include "update/update_check_request.h"
#include "settings/settings_store.h"

class QWidget;
class Prompts;

inline constexpr const char* kUpdatePath = "/skarven/update";

// True when the HTTP client can be used (Qt's network module is always there).
bool UpdateCheckAvailable();

struct UpdateCheckOptions {
  std::string serverAddress = kDefaultUpdateServer;
  std::string homePage = kDefaultHomePage;
  bool english = true;
  // A dead server must not keep the check going: time allowed to connect, and for the whole answer.
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  // Largest answer accepted; a longer one counts as a failed read.
  std::size_t maxAnswerBytes = 64 * 1024;
  // Opens the home page; empty: the link control's opener, which reports its own failure.
  std::function<void(QWidget* parent, const std::string& address)> openHomePage;
  // Runs the questions of the check (the main window counts them as its own modal moments); empty:
  // they are simply asked.
  std::function<void(const std::function<void()>& questions)> askWithin;
};

// Options as the settings give them (addresses, "Language"), with the limits of this process.
UpdateCheckOptions UpdateCheckOptionsFromSettings();
// The limits UpdateCheckOptionsFromSettings() gives from now on in this process (tests shorten them).
void SetUpdateCheckLimits(long connectTimeoutMs, long totalTimeoutMs);

// One check: the answer is awaited without blocking the event loop (a busy cursor shows meanwhile);
// once it is in, the questions are asked and Finished() follows.
class CUpdateCheck : public QObject {
  Q_OBJECT

 public:
  CUpdateCheck(QWidget* parent, Prompts& prompts, UpdateCheckOptions options);
  ~CUpdateCheck() override;

  void Start();
  // True from Start() until Finished().
  bool IsRunning() const { return m_bRunning; }

 signals:
  void Finished();

 private:
  void OnAnswer();
  void AskQuestions();
  void End();

  QPointer<QWidget> m_pParent;
  Prompts& m_prompts;
  UpdateCheckOptions m_options;
  HttpGetRequest m_request;
  bool m_bRunning = false;
  bool m_bBusyCursor = false;
};

// The whole check from start to the last answer, serving the event loop while it waits.
void CheckForUpdates(QWidget* parent, Prompts& prompts);
void CheckForUpdates(QWidget* parent, Prompts& prompts, const UpdateCheckOptions& options);
