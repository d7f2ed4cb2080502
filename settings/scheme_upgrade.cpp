#include "settings/scheme_upgrade.h"

#include "engine/faithful/detection.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"

namespace {

constexpr size_t kSubKeyNameBuffer = 260;

bool IsCurrentSubKey(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name == "parameters" || name == "recoding parameters" || name == "schemes";
}

void RemoveOlderSubKeys() {
  RegKey key;
  if (!key.Open(kUpgradeSettingsKeyPath, false)) return;
  std::string name;
  for (int i = 0; key.EnumSubKey(i, name) && name.size() < kSubKeyNameBuffer;) {
    // A deleted subkey lets the next one move up to the same index; one that stays is passed over.
    if (IsCurrentSubKey(name) || !key.DeleteSubKey(name)) ++i;
  }
}

void WriteFormatAndDefaults() {
  WriteIntSetting(kSectionParameters, "Flag", kSchemeFormat);
  // Both sections exist from the first start on; reading never creates them.
  RegKey recoding;
  recoding.Open(SettingsKeyPath() + "\\" + kSectionRecoding, true);
  const DefaultScheme* d = DefaultSchemes();
  for (int i = 0; i < kDefaultSchemeCount; ++i) CreateScheme(d[i].name, d[i].variant);
}

}  // namespace

const DefaultScheme* DefaultSchemes() {
  static const DefaultScheme table[kDefaultSchemeCount] = {
      {"Alt->Iso", "ai"},      {"Alt->Koi", "ak"},        {"Alt->Win", "aw"},
      {"Alt->Mac", "am"},      {"Iso->Alt", "ia"},        {"Iso->Koi", "ik"},
      {"Iso->Win", "iw"},      {"Iso->Mac", "im"},        {"Koi->Alt", "ka"},
      {"Koi->Iso", "ki"},      {"Koi->Win", "kw"},        {"Koi->Mac", "km"},
      {"Win->Alt", "wa"},      {"Win->Iso", "wi"},        {"Win->Koi", "wk"},
      {"Win->Mac", "wm"},      {"Mac->Alt", "ma"},        {"Mac->Iso", "mi"},
      {"Mac->Koi", "mk"},      {"Mac->Win", "mw"},        {Utf8ToCp1251("Двойная Win->Koi"), "wk wk"},
      {"Win->Latinica", "wl"}, {"Koi->Latinica", "kw wl"}, {"Alt->Latinica", "aw wl"},
      {"Iso->Latinica", "iw wl"}, {"Latinica->Win", "lw"}, {"Latinica->Koi", "lw wk"},
      {"Latinica->Alt", "lw wa"}, {"Latinica->Iso", "lw wi"}, {"Quoted-printable->Win", "qw"},
      {"437->1252", "41"},     {"1252->437", "14"},
  };
  return table;
}

const char* UpgradeMessage() {
  return "Previous version of SKARVEN II has been installed on your computer. New format of the "
         "recoding-schemes is not compatible with old format. New schemes will be created and old "
         "schemes will be removed (auto-converting is impossible).\n\nTo continue press OK, to exit "
         "press Cancel.";
}

bool UpgradeSchemes(const UpgradeQuestion& ask) {
  const int flag = ReadIntSetting(kSectionParameters, "Flag", 0);
  if (flag == kSchemeFormat) return true;
  if (flag != 0 && !(ask && ask(UpgradeMessage()))) return false;

  // The whole upgrade is one transaction, so two copies starting at once do it once, and a crash
  // leaves the older state for the next start. The question is asked before the lock is taken.
  RegExclusive lock;
  if (lock.ok() && ReadIntSetting(kSectionParameters, "Flag", 0) == kSchemeFormat) return true;
  if (flag != 0) RemoveOlderSubKeys();
  WriteFormatAndDefaults();
  if (lock.ok()) lock.Commit();
  return true;
}
