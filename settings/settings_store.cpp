#include "settings/settings_store.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/pages/transliteration.h"
#include "platform/registry.h"

namespace {

// No lock guards these two names, so they are to be set before other threads read settings.
std::string g_company = "Tarnwick Labs";
std::string g_profile = "VELTRIX.INI";

std::string SectionPath(const std::string& section) { return SettingsKeyPath() + "\\" + section; }

// Folds only A to Z, whatever the locale: "FLAG" equals "Flag", while bytes from 0x80 up must
// match exactly.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The key's spelling has to stay the same as in the table and in stored data; changing it here
// alone would make every read give 0.
int ReadSeparateEnglishSetting() { return ReadIntSetting(kSectionParameters, "Sparate english", 0); }

// Folds the same letters as SameName, so the cache and the table agree on which names are equal.
std::string Fold(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The values of one section, read in one pass and kept while the registry's stamp stays the same: the
// dozens of settings a program reads at start-up cost one query per section.
struct Section {
  RegStamp stamp;
  std::unordered_map<std::string, RegValue> values;  // by folded name
};

// Guards the map only. A published Section is const, so a reader may go on using its shared_ptr
// after unlocking, even when another thread replaces the entry.
std::mutex g_sectionsMutex;
std::map<std::string, std::shared_ptr<const Section>> g_sections;  // by folded path

// The stored value of `key`; false when it is missing or the store cannot be used.
bool StoredValue(const std::string& section, const std::string& key, RegValue& value) {
  // The stamp is taken before the values are read. A write that lands in between leaves the copy
  // with the older stamp, and the next call reads again; the other order could keep old values
  // under a new stamp.
  RegStamp now;
  if (!RegistryStamp(now)) return false;
  const std::string path = Fold(SectionPath(section));
  std::shared_ptr<const Section> held;
  {
    std::lock_guard<std::mutex> lock(g_sectionsMutex);
    auto it = g_sections.find(path);
    if (it != g_sections.end() && it->second->stamp == now) held = it->second;
  }
  if (!held) {
    // Read outside the lock: the registry has its own, which another thread's RegExclusive may hold.
    auto fresh = std::make_shared<Section>();
    fresh->stamp = now;
    RegKey k;
    std::vector<RegValue> all;
    // A section that cannot be opened is cached as empty, so its keys count as missing until the
    // stamp changes. Of two names that fold alike, emplace keeps the first.
    if (k.Open(SectionPath(section), false) && k.ReadAllValues(all))
      for (RegValue& v : all) fresh->values.emplace(Fold(v.name), std::move(v));
    std::lock_guard<std::mutex> lock(g_sectionsMutex);
    // Two threads may both miss and both read; the later one replaces the entry, and each goes on
    // with its own copy.
    g_sections[path] = fresh;
    held = fresh;
  }
  auto it = held->values.find(Fold(key));
  if (it == held->values.end()) return false;
  value = it->second;
  return true;
}

}  // namespace

void SetRegistryKey(const std::string& company) { g_company = company; }

void SetProfileFromProgram(const std::string& programPath) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is the base
  // name.
  std::string base = programPath.substr(programPath.rfind('/') + 1);
  // The program file's name without its extension, as "VELTRIX.EXE" gives "VELTRIX".
  size_t dot = base.rfind('.');
  // Only the last extension goes: "my.tool.exe" gives "my.tool". A leading dot is part of the
  // name, so ".tool" stays whole.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  if (base.empty()) base = "VELTRIX";
  g_profile = base + ".INI";
}

std::string ProfileName() { return g_profile; }

std::string SettingsKeyPath() { return "Software\\" + g_company + "\\" + g_profile; }

// A missing value, another type or a length other than 4 gives `def` exactly as passed, without
// the table's rule.
int ReadIntSetting(const std::string& section, const std::string& key, int def) {
  RegValue v;
  if (!StoredValue(section, key, v) || v.type != RegType::Dword || v.data.size() != 4) return def;
  const auto* b = reinterpret_cast<const unsigned char*>(v.data.data());
  // The bytes are little-endian: F4 FF FF FF gives 0xFFFFFFF4, which is -12. The top byte is
  // widened first because shifting it as an int could run into the sign bit.
  const std::uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  const int stored = static_cast<int>(static_cast<std::int32_t>(bits));
  const SettingInfo* info = FindSetting(section, key);
  return info ? SoundIntValue(*info, stored) : stored;
}

std::string ReadStringSetting(const std::string& section, const std::string& key, const char* def) {
  RegValue v;
  if (!StoredValue(section, key, v) || v.type != RegType::Sz) return def ? def : "";
  // A writer that stored the terminator still reads as the text before it.
  const size_t nul = v.data.find('\0');
  std::string value = nul == std::string::npos ? v.data : v.data.substr(0, nul);
  // An address the program would open or ask is only ever an http or https one.
  if (SameName(section, kSectionParameters) &&
      (SameName(key, kUpdateServerKey) || SameName(key, kHomePageKey) || SameName(key, kMakerPageKey))) {
    const SettingInfo* info = FindSetting(section, key);
    if (info && TextSettingProblem(*info, value)) return def ? def : "";
  }
  return value;
}

// Stores the value without checking the range; a caller that takes user input asks IntValueAllowed
// first. Writing 5 to "Language" succeeds and reads back as 1.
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
  constexpr IntRule kRange = IntRule::Range, kSwitch = IntRule::Switch;
  // Screen coordinates and sizes of the main window: room for any screen, nothing absurd.
  constexpr int kPlace = 16384, kSize = 16384;
  // "FontHeight" is negative for a character height, positive for a cell height.
  constexpr int kFontHeight = 2048, kFontWidth = 2048, kFontWeight = 1000, kByte = 255;
  // Built once and never changed, so pointers from FindSetting stay valid. The integer defaults
  // here serve SettingDefaultText; ReadIntSetting returns its caller's `def`, so the two have to
  // be kept in step.
  static const std::vector<SettingInfo> all = {
      {kSectionParameters, "Language", false, 1, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "Show no auto recoding", false, 0, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "Show wrong clipboard format", false, 0, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "Auto recode", false, 1, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "Auto recode file", false, 1, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "Auto recode clipboard", false, 1, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "Save last scheme", false, 1, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "Show preview on dblckl", false, 0, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "Set clipboard viewer", false, 1, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "No Sj", false, 0, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "W as Ve", false, 0, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "Sparate english", false, 0, nullptr, kSwitch, 0, 1},
      {kSectionParameters, "Last scheme", true, 0, "Auto"},
      {kSectionParameters, "Last batch scheme", true, 0, "Alt->Iso"},
      {kSectionParameters, "Last batch source dir", true, 0, ""},
      {kSectionParameters, "Last batch target dir", true, 0, nullptr},
      {kSectionParameters, "Flag", false, 0, nullptr, IntRule::Marker, 0, 0},
      {kSectionParameters, "FontHeight", false, 0, nullptr, kRange, -kFontHeight, kFontHeight},
      {kSectionParameters, "FontWidth", false, 0, nullptr, kRange, 0, kFontWidth},
      {kSectionParameters, "FontWeight", false, 0, nullptr, kRange, 0, kFontWeight},
      {kSectionParameters, "FontItalic", false, 0, nullptr, kRange, 0, kByte},
      {kSectionParameters, "FontCharSet", false, 0, nullptr, kRange, 0, kByte},
      {kSectionParameters, "FontOut", false, 0, nullptr, kRange, 0, kByte},
      {kSectionParameters, "FontClip", false, 0, nullptr, kRange, 0, kByte},
      {kSectionParameters, "FontQualit", false, 0, nullptr, kRange, 0, kByte},
      {kSectionParameters, "FontFamily", false, 0, nullptr, kRange, 0, kByte},
      {kSectionParameters, "FontName", true, 0, " "},
      {kSectionParameters, kUpdateServerKey, true, 0, kDefaultUpdateServer},
      {kSectionParameters, kHomePageKey, true, 0, kDefaultHomePage},
      {kSectionParameters, kMakerPageKey, true, 0, kDefaultMakerPage},
      {kSectionRecoding, "Total Show", false, 20, nullptr, kRange, 1, 999},
      {kSectionRecoding, "Precision", false, 7, nullptr, kRange, 0, 9},
      {kSectionRecoding, "Smart detection", false, 1, nullptr, kSwitch, 0, 1},
      // 0: as the source came (8-bit bytes stay bytes, UTF-8 stays UTF-8), 1: UTF-8, 2: Windows-1251.
      {kSectionParameters, "Output encoding", false, 0, nullptr, kRange, 0, 2},
      // 1: every window keeps the window manager's frame instead of our own caption bar.
      {kSectionParameters, "Native frames", false, 0, nullptr, kSwitch, 0, 1},
      // The main window as it last closed; a width or height of 0: never stored.
      {kSectionParameters, "Window left", false, 0, nullptr, kRange, -kPlace, kPlace},
      {kSectionParameters, "Window top", false, 0, nullptr, kRange, -kPlace, kPlace},
      {kSectionParameters, "Window width", false, 0, nullptr, kRange, 0, kSize},
      {kSectionParameters, "Window height", false, 0, nullptr, kRange, 0, kSize},
      {kSectionParameters, "Window maximized", false, 0, nullptr, kSwitch, 0, 1},
  };
  return all;
}

const SettingInfo* FindSetting(const std::string& section, const std::string& key) {
  for (const SettingInfo& s : AllSettings())
    if (SameName(section, s.section) && SameName(key, s.key)) return &s;
  return nullptr;
}

// An unsound value moves to the nearest bound, not to the default: "Precision" 12 reads as 9,
// "Total Show" 0 as 1.
int SoundIntValue(const SettingInfo& info, int stored) {
  if (info.isText) return stored;
  switch (info.rule) {
    case IntRule::Switch: return stored != 0 ? 1 : 0;
    case IntRule::Marker: return stored;
    case IntRule::Range: break;
  }
  return std::clamp(stored, info.minValue, info.maxValue);
}

bool UserMayWrite(const SettingInfo& info) { return info.isText || info.rule != IntRule::Marker; }

// Stricter than reading: a switch stored as 2 reads as 1, but 2 is refused here. The marker needs
// its own check, since its bounds of 0 and 0 would let 0 through.
bool IntValueAllowed(const SettingInfo& info, int value) {
  return !info.isText && UserMayWrite(info) && value >= info.minValue && value <= info.maxValue;
}

bool TextValueAllowed(const std::string& cp1251) {
  // The bytes must be unsigned: Cyrillic letters lie above 0x7F and would be negative in a signed
  // char, so they would be taken for control characters.
  for (unsigned char c : cp1251)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

namespace {

constexpr size_t kMaxAddress = 2048;   // what browsers and servers take without trouble
constexpr size_t kMaxFaceName = 31;    // a font's face name: 32 bytes with its terminator
constexpr size_t kMaxText = 4096;      // a path, a scheme name

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// "http://HOST[:PORT]" or "https://...", followed by a path only where `withPath`.
bool IsWebAddress(const std::string& text, bool withPath) {
  size_t at;
  if (StartsWithNoCase(text, "https://")) at = 8;
  else if (StartsWithNoCase(text, "http://")) at = 7;
  else return false;
  const size_t hostStart = at;
  if (at < text.size() && text[at] == '[') {  // an IPv6 address
    const size_t close = text.find(']', at);
    if (close == std::string::npos || close == at + 1) return false;
    for (size_t i = at + 1; i < close; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(text[i])) && text[i] != ':' && text[i] != '.') return false;
    at = close + 1;
  } else {
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '-' || text[at] == '.'))
      ++at;
    if (at == hostStart || text[hostStart] == '.' || text[hostStart] == '-') return false;
  }
  if (at < text.size() && text[at] == ':') {
    const size_t portStart = ++at;
    long port = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && port <= 65535)
      port = port * 10 + (text[at++] - '0');
    if (at == portStart || port < 1 || port > 65535) return false;
  }
  if (at == text.size()) return true;
  if (text[at] != '/' && text[at] != '?' && text[at] != '#') return false;
  if (!withPath) return text.size() == at + 1 && text[at] == '/';
  for (size_t i = at; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c >= 0x7F) return false;  // an address is ASCII without blanks (%-escapes for the rest)
  }
  return true;
}

}  // namespace

const char* TextSettingProblem(const SettingInfo& info, const std::string& cp1251) {
  if (!TextValueAllowed(cp1251)) return "a text setting cannot hold control characters (tabs, line breaks)";
  const bool server = SameName(info.key, kUpdateServerKey);
  const bool page = SameName(info.key, kHomePageKey) || SameName(info.key, kMakerPageKey);
  if (server || page) {
    if (cp1251.size() > kMaxAddress) return "an address has at most 2048 characters";
    if (!IsWebAddress(cp1251, page))
      return server ? "the update server is an http or https address of a host, with a port if need be "
                      "(https://host[:port])"
                    : "a page is an http or https address (https://host/path)";
    return nullptr;
  }
  if (SameName(info.key, "FontName") && cp1251.size() > kMaxFaceName) return "a font name has at most 31 bytes";
  if (cp1251.size() > kMaxText) return "a text setting has at most 4096 bytes";
  return nullptr;
}

std::string SettingDefaultText(const SettingInfo& info) {
  if (!info.isText) return std::to_string(info.intDefault);
  if (info.textDefault) return info.textDefault;
  char buf[PATH_MAX];
  // Asked at each call, so the default follows a change of directory; a failure gives an empty
  // text.
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// Passes the function and not a value, so each call of it reads the setting as stored at that
// moment.
void InstallSettingsHooks() { SetSeparateEnglishReader(&ReadSeparateEnglishSetting); }

bool NativeFramesWanted() { return ReadIntSetting(kSectionParameters, kNativeFramesKey, 0) == 1; }
