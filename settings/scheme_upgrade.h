// Brings the scheme store into the current format ("Flag" 1300) and fills the default schemes.
#pragma once

#include <functional>
#include <string>

constexpr int kSchemeFormat = 1300;

// Asked before an older format is removed; the message is Windows-1251. True means OK.
using UpgradeQuestion = std::function<bool(const std::string& message)>;

std::string UpgradeMessage(bool english);
// True when the program may go on; false when the user refused.
bool UpgradeSchemes(const UpgradeQuestion& ask);
