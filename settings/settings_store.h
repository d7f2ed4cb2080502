// The persistent settings: sections "Parameters" and "Recoding Parameters" of the settings key.
#pragma once

#include <string>
#include <vector>

constexpr const char* kSectionParameters = "Parameters";
constexpr const char* kSectionRecoding = "Recoding Parameters";

// The company key ("Tarnwick Labs") and the profile from the program file's base name + ".INI".
void SetRegistryKey(const std::string& company);
void SetProfileFromProgram(const std::string& programPath);  // "/usr/bin/veltrix" -> "veltrix.INI"
std::string ProfileName();
// "Software\<company>\<profile>", below HKEY_CURRENT_USER.
std::string SettingsKeyPath();

int ReadIntSetting(const std::string& section, const std::string& key, int def);
// `def` nullptr reads as an empty text when missing.
std::string ReadStringSetting(const std::string& section, const std::string& key, const char* def);
bool WriteIntSetting(const std::string& section, const std::string& key, int value);
bool WriteStringSetting(const std::string& section, const std::string& key, const std::string& value);

// False when the backing store cannot be opened or is damaged (reads give defaults, writes fail).
bool SettingsStoreUsable(std::string* why = nullptr);

// Every key of both sections with its type and default.
// Addresses the update check and the About box use (text values of "Parameters").
inline constexpr const char* kUpdateServerKey = "Update server";  // scheme, host and optional port
inline constexpr const char* kDefaultUpdateServer = "https://update.tarnwick-labs.example";
inline constexpr const char* kHomePageKey = "Home page";
inline constexpr const char* kDefaultHomePage = "https://skarven.tarnwick-labs.example/";
inline constexpr const char* kMakerPageKey = "Maker page";
inline constexpr const char* kDefaultMakerPage = "https://www.tarnwick-labs.example/";

struct SettingInfo {
  const char* section;
  const char* key;
  bool isText;
  int intDefault;
  const char* textDefault;  // nullptr: the current directory ("Last batch target dir")
};
const std::vector<SettingInfo>& AllSettings();
// Found with the registry's case rule; nullptr for a key that is not one of ours.
const SettingInfo* FindSetting(const std::string& section, const std::string& key);
std::string SettingDefaultText(const SettingInfo& info);

// Connects the engine's setting hooks ("Sparate english") to the store. Programs call it at start.
void InstallSettingsHooks();
