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

// A stored value of one of our keys is read as its nearest sound value (SoundIntValue); reading
// creates nothing.
int ReadIntSetting(const std::string& section, const std::string& key, int def);
// `def` nullptr reads as an empty text when missing.
std::string ReadStringSetting(const std::string& section, const std::string& key, const char* def);
bool WriteIntSetting(const std::string& section, const std::string& key, int value);
bool WriteStringSetting(const std::string& section, const std::string& key, const std::string& value);

// False when the backing store cannot be opened or is damaged (reads give defaults, writes fail).
bool SettingsStoreUsable(std::string* why = nullptr);

// The setting "Native frames" (section "Parameters"): 1 gives every window the window manager's
// frame and caption instead of the program's own caption bar.
inline constexpr const char* kNativeFramesKey = "Native frames";
bool NativeFramesWanted();

// Addresses the update check and the About box use (text values of "Parameters").
inline constexpr const char* kUpdateServerKey = "Update server";  // scheme, host and optional port
inline constexpr const char* kDefaultUpdateServer = "https://update.tarnwick-labs.example";
inline constexpr const char* kHomePageKey = "Home page";
inline constexpr const char* kDefaultHomePage = "https://skarven.tarnwick-labs.example/";
inline constexpr const char* kMakerPageKey = "Maker page";
inline constexpr const char* kDefaultMakerPage = "https://www.tarnwick-labs.example/";

// How a stored integer is made sound when it is read.
enum class IntRule {
  Range,   // clamped into [minValue, maxValue]
  Switch,  // any nonzero value counts as set: reads as 1
  Marker,  // read as stored; written by the program itself, never by the user ("Flag")
};

struct SettingInfo {
  const char* section;
  const char* key;
  bool isText;
  int intDefault;
  const char* textDefault;  // nullptr: the current directory ("Last batch target dir")
  IntRule rule = IntRule::Range;
  int minValue = 0;
  int maxValue = 0;
};
// Every key of both sections with its type, default and range.
const std::vector<SettingInfo>& AllSettings();
// Found with the registry's case rule; nullptr for a key that is not one of ours.
const SettingInfo* FindSetting(const std::string& section, const std::string& key);
// The nearest sound value of a stored integer (the value itself for a text key or a marker).
int SoundIntValue(const SettingInfo& info, int stored);
// What a user may store: an integer within the key's range (0 or 1 for a switch); never a marker.
bool UserMayWrite(const SettingInfo& info);
bool IntValueAllowed(const SettingInfo& info, int value);
// A text setting holds no control characters (bytes below 0x20 and 0x7F).
bool TextValueAllowed(const std::string& cp1251);
// What is wrong with `cp1251` as the value of the text setting `info` (English), nullptr when it may be
// stored: no control characters; "Update server" an http or https address of a host (and port),
// "Home page" and "Maker page" an http or https address; "FontName" at most 31 bytes, as a font's
// face name; other texts at most 4096 bytes. A stored address that breaks the rule reads as the default.
const char* TextSettingProblem(const SettingInfo& info, const std::string& cp1251);
std::string SettingDefaultText(const SettingInfo& info);

// Connects the engine's setting hooks ("Sparate english") to the store. Programs call it at start.
void InstallSettingsHooks();
