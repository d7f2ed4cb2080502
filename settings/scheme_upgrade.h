// Brings the scheme store into the current format ("Flag" 1300) and fills the default schemes.
#pragma once

#include <functional>
#include <string>

constexpr int kSchemeFormat = 1300;
constexpr int kDefaultSchemeCount = 32;
// Fixed below HKEY_CURRENT_USER: the key whose foreign subkeys an upgrade removes.
constexpr const char* kUpgradeSettingsKeyPath = "Software\\Tarnwick Labs\\VELTRIX.INI";

// Asked before an older format is removed, with UpgradeMessage(). True means OK.
using UpgradeQuestion = std::function<bool(const std::string& message)>;

// In English; the programs show it in their own language.
const char* UpgradeMessage();
// True when the program may go on; false when the user refused.
bool UpgradeSchemes(const UpgradeQuestion& ask);

struct DefaultScheme {
  std::string name;  // Windows-1251
  const char* variant;
};
// The 32 default schemes in the order the lists show them.
const DefaultScheme* DefaultSchemes();
