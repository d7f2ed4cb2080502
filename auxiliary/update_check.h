// The "Check the new versions" command: asks the update server whether a newer version exists,
// shows its description and offers to open the home page.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "settings/settings_store.h"

class QWidget;
class Prompts;

inline constexpr const char* kUpdatePath = "/skarven/update";

// True when the HTTP client could be loaded; the command stays disabled otherwise.
bool UpdateCheckAvailable();

// Runs the whole check on the calling (user-interface) thread; returns when the user has answered the
// last question. Addresses come from the settings, the language from "Language".
void CheckForUpdates(QWidget* parent, Prompts& prompts);

struct UpdateCheckOptions {
  std::string serverAddress = kDefaultUpdateServer;
  std::string homePage = kDefaultHomePage;
  bool english = true;
  // A dead server must not hang the window: time allowed to connect, and in all for the network
  // waits of one check (the time the user spends on a question does not count).
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  // Largest answer accepted; a longer one counts as a failed read.
  std::size_t maxAnswerBytes = 64 * 1024;
  // Opens the home page; empty: the link control's opener, which reports its own failure.
  std::function<void(QWidget* parent, const std::string& address)> openHomePage;
};

// Options as the settings give them (addresses, "Language"), with the default limits.
UpdateCheckOptions UpdateCheckOptionsFromSettings();

void CheckForUpdates(QWidget* parent, Prompts& prompts, const UpdateCheckOptions& options);
