#include "settings/scheme_store.h"

#include <ctime>

#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

// One record as a reader with the fixed buffers sees it; false when it does not fit them.
bool ReadRecord(RegKey& key, int index, std::string& valueName, std::string& name, std::string& variant) {
  std::string data;
  if (!key.EnumValue(index, valueName, nullptr, &data)) return false;
  if (valueName.size() >= kSchemeBufferSize || data.size() >= kSchemeBufferSize) return false;
  size_t nul = data.find('\0');
  if (nul == std::string::npos) {
    name = data;
    variant.clear();
  } else {
    name = data.substr(0, nul);
    size_t end = data.find('\0', nul + 1);
    variant = data.substr(nul + 1, end == std::string::npos ? std::string::npos : end - nul - 1);
  }
  return true;
}

// The search of both finders: `byVariant` compares the variant, else the name.
bool FindScheme(const std::string& wanted, bool byVariant, std::string& other, std::string* valueName,
                const std::string* exclude) {
  RegKey key;
  if (!key.Open(kSchemesKeyPath, false)) return false;
  std::string vname, name, variant;
  for (int i = 0; ReadRecord(key, i, vname, name, variant); ++i) {
    if (!SchemeTextEqual(byVariant ? variant : name, wanted)) continue;
    if (exclude && SchemeTextEqual(vname, *exclude)) continue;
    other = byVariant ? name : variant;
    if (valueName && !exclude) *valueName = vname;
    return true;
  }
  return false;
}

std::string RecordData(const std::string& name, const std::string& variant) {
  std::string data = name;
  data += '\0';
  data += variant;
  return data;
}

}  // namespace

bool SchemeTextEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool EnumScheme(int index, std::string& name, std::string& variant, bool& more) {
  more = false;
  RegKey key;
  if (!key.Open(kSchemesKeyPath, true)) return false;
  std::string vname;
  bool ok = ReadRecord(key, index, vname, name, variant);
  std::string next;
  more = key.EnumValue(index + 1, next) && next.size() < kSchemeBufferSize;
  return ok;
}

bool FindSchemeByName(const std::string& name, std::string& variant, std::string* valueName,
                      const std::string* excludeValueName) {
  return FindScheme(name, false, variant, valueName, excludeValueName);
}

bool FindSchemeByVariant(const std::string& variant, std::string& name, std::string* valueName,
                         const std::string* excludeValueName) {
  return FindScheme(variant, true, name, valueName, excludeValueName);
}

int CheckSchemeConflict(const std::string& name, const std::string& variant, const std::string* excludeValueName) {
  std::string other;
  int result = 0;
  if (FindSchemeByName(name, other, nullptr, excludeValueName)) result += 1;
  if (FindSchemeByVariant(variant, other, nullptr, excludeValueName)) result += 2;
  return result;
}

int CreateScheme(const std::string& name, const std::string& variant) {
  RegExclusive lock;
  if (!lock.ok()) return 4;
  int conflict = CheckSchemeConflict(name, variant);
  if (conflict) return conflict;
  std::string vname;
  if (!NewSchemeValueName(vname)) return 4;
  RegKey key;
  if (!key.Open(kSchemesKeyPath, true)) return 5;
  if (!key.WriteValue(vname, RegType::Binary, RecordData(name, variant))) return 6;
  return lock.Commit() ? 0 : 6;
}

int ModifyScheme(const std::string& oldName, const std::string& newName, const std::string& newVariant) {
  RegExclusive lock;
  if (!lock.ok()) return 4;
  std::string oldVariant, vname;
  if (!FindSchemeByName(oldName, oldVariant, &vname)) return 6;
  int conflict = CheckSchemeConflict(newName, newVariant, &vname);
  if (conflict) return conflict;
  RegKey key;
  if (!key.Open(kSchemesKeyPath, false)) return 4;
  if (!key.WriteValue(vname, RegType::Binary, RecordData(newName, newVariant))) return 5;
  return lock.Commit() ? 0 : 5;
}

bool DeleteScheme(const std::string& nameOrVariant, bool byVariant) {
  RegExclusive lock;
  if (!lock.ok()) return false;
  std::string other, vname;
  bool found = byVariant ? FindSchemeByVariant(nameOrVariant, other, &vname)
                         : FindSchemeByName(nameOrVariant, other, &vname);
  if (!found) return false;
  RegKey key;
  if (!key.Open(kSchemesKeyPath, false) || !key.DeleteValue(vname)) return false;
  return lock.Commit();
}

bool NewSchemeValueName(std::string& valueName) {
  RegKey key;
  if (!key.Open(kSchemesKeyPath, true)) return false;
  for (long long i = 0; i < 10000; ++i) {
    std::string candidate = std::to_string(static_cast<long long>(std::time(nullptr)) + i);
    if (key.ValueExists(candidate) == RegExists::No) {
      valueName = candidate;
      return true;
    }
  }
  return false;
}

std::string SchemeResultMessage(int code, bool english) {
  static const std::string ru1 = Utf8ToCp1251("Схема с таким названием уже существует");
  static const std::string ru2 = Utf8ToCp1251("Схема с таким вариантом перекодировки уже существует");
  static const std::string ru3 = Utf8ToCp1251("Схема с таким названием и вариантом перекодировки уже существует");
  static const std::string ru4 = Utf8ToCp1251("Невозможно сохранить схему!");
  switch (code) {
    case 1: return english ? "Scheme with this name already exists" : ru1;
    case 2: return english ? "Scheme with this variant of recoding already exists" : ru2;
    case 3: return english ? "Scheme with this name and variant of recoding already exists" : ru3;
    case 4:
    case 5:
    case 6: return english ? "Can't save scheme!" : ru4;
    default: return "";
  }
}

std::string SchemeStoreMessage(SchemeMessage which, bool english) {
  static const std::string ruDelete = Utf8ToCp1251("Невозможно удалить эту схему!");
  static const std::string ruConfig = Utf8ToCp1251("Ошибка при чтении файла конфигурации");
  static const std::string ruRead = Utf8ToCp1251("Невозможно прочитать схемы");
  switch (which) {
    case SchemeMessage::CantDelete: return english ? "Can't delete this scheme!" : ruDelete;
    case SchemeMessage::ErrorReadingConfig: return english ? "Error reading config file" : ruConfig;
    case SchemeMessage::CantReadSchemes: return english ? "Can't read schemes" : ruRead;
  }
  return "";
}
