#include "settings/settings_store.h"

#include <unistd.h>

#include <climits>
#include <cstdint>

#include "engine/transliteration.h"
#include "platform/registry.h"

namespace {

std::string g_company = "Tarnwick Labs";
std::string g_profile = "VELTRIX.INI";

std::string SectionPath(const std::string& section) { return SettingsKeyPath() + "\\" + section; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

int ReadSeparateEnglishSetting() { return ReadIntSetting(kSectionParameters, "Sparate english", 0); }

}  // namespace

void SetRegistryKey(const std::string& company) { g_company = company; }

void SetProfileFromProgram(const std::string& programPath) {
  std::string base = programPath.substr(programPath.rfind('/') + 1);
  // The program file's name without its extension, as "VELTRIX.EXE" gives "VELTRIX".
  size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  if (base.empty()) base = "VELTRIX";
  g_profile = base + ".INI";
}

std::string ProfileName() { return g_profile; }

std::string SettingsKeyPath() { return "Software\\" + g_company + "\\" + g_profile; }

int ReadIntSetting(const std::string& section, const std::string& key, int def) {
  RegKey k;
  std::uint32_t v;
  if (!k.Open(SectionPath(section), true) || !k.ReadDword(key, v)) return def;
  return static_cast<int>(static_cast<std::int32_t>(v));
}

std::string ReadStringSetting(const std::string& section, const std::string& key, const char* def) {
  RegKey k;
  std::string v;
  if (!k.Open(SectionPath(section), true) || !k.ReadString(key, v)) return def ? def : "";
  return v;
}

bool WriteIntSetting(const std::string& section, const std::string& key, int value) {
  RegKey k;
  return k.Open(SectionPath(section), true) && k.WriteDword(key, static_cast<std::uint32_t>(value));
}

bool WriteStringSetting(const std::string& section, const std::string& key, const std::string& value) {
  RegKey k;
  return k.Open(SectionPath(section), true) && k.WriteString(key, value);
}

bool SettingsStoreUsable(std::string* why) { return RegistryUsable(why); }

const std::vector<SettingInfo>& AllSettings() {
  static const std::vector<SettingInfo> all = {
      {kSectionParameters, "Language", false, 1, nullptr},
      {kSectionParameters, "Show no auto recoding", false, 0, nullptr},
      {kSectionParameters, "Show wrong clipboard format", false, 0, nullptr},
      {kSectionParameters, "Auto recode", false, 1, nullptr},
      {kSectionParameters, "Auto recode file", false, 1, nullptr},
      {kSectionParameters, "Auto recode clipboard", false, 1, nullptr},
      {kSectionParameters, "Save last scheme", false, 1, nullptr},
      {kSectionParameters, "Show preview on dblckl", false, 0, nullptr},
      {kSectionParameters, "Set clipboard viewer", false, 1, nullptr},
      {kSectionParameters, "No Sj", false, 0, nullptr},
      {kSectionParameters, "W as Ve", false, 0, nullptr},
      {kSectionParameters, "Sparate english", false, 0, nullptr},
      {kSectionParameters, "Last scheme", true, 0, "Auto"},
      {kSectionParameters, "Last batch scheme", true, 0, "Alt->Iso"},
      {kSectionParameters, "Last batch source dir", true, 0, ""},
      {kSectionParameters, "Last batch target dir", true, 0, nullptr},
      {kSectionParameters, "Flag", false, 0, nullptr},
      {kSectionParameters, "FontHeight", false, 0, nullptr},
      {kSectionParameters, "FontWidth", false, 0, nullptr},
      {kSectionParameters, "FontWeight", false, 0, nullptr},
      {kSectionParameters, "FontItalic", false, 0, nullptr},
      {kSectionParameters, "FontCharSet", false, 0, nullptr},
      {kSectionParameters, "FontOut", false, 0, nullptr},
      {kSectionParameters, "FontClip", false, 0, nullptr},
      {kSectionParameters, "FontQualit", false, 0, nullptr},
      {kSectionParameters, "FontFamily", false, 0, nullptr},
      {kSectionParameters, "FontName", true, 0, " "},
      {kSectionParameters, kUpdateServerKey, true, 0, kDefaultUpdateServer},
      {kSectionParameters, kHomePageKey, true, 0, kDefaultHomePage},
      {kSectionParameters, kMakerPageKey, true, 0, kDefaultMakerPage},
      {kSectionRecoding, "Total Show", false, 20, nullptr},
      {kSectionRecoding, "Precision", false, 7, nullptr},
      {kSectionRecoding, "Smart detection", false, 1, nullptr},
  };
  return all;
}

const SettingInfo* FindSetting(const std::string& section, const std::string& key) {
  for (const SettingInfo& s : AllSettings())
    if (SameName(section, s.section) && SameName(key, s.key)) return &s;
  return nullptr;
}

std::string SettingDefaultText(const SettingInfo& info) {
  if (!info.isText) return std::to_string(info.intDefault);
  if (info.textDefault) return info.textDefault;
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

void InstallSettingsHooks() { SetSeparateEnglishReader(&ReadSeparateEnglishSetting); }
