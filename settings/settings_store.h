// The persistent settings: sections "Parameters" and "Recoding Parameters" of the settings key.
#pragma once

#include <string>

constexpr const char* kSectionParameters = "Parameters";
constexpr const char* kSectionRecoding = "Recoding Parameters";

// The company key ("Tarnwick Labs") and the profile from the program file's base name + ".INI".
void SetRegistryKey(const std::string& company);
void SetProfileFromProgram(const std::string& programPath);  // "/usr/bin/veltrix" -> "veltrix.INI"

int ReadIntSetting(const std::string& section, const std::string& key, int def);
// `def` nullptr reads as an empty text when missing.
std::string ReadStringSetting(const std::string& section, const std::string& key, const char* def);
bool WriteIntSetting(const std::string& section, const std::string& key, int value);
bool WriteStringSetting(const std::string& section, const std::string& key, const std::string& value);

// False when the backing store cannot be opened or is damaged (reads give defaults, writes fail).
bool SettingsStoreUsable(std::string* why = nullptr);
