#include "settings/scheme_store.h"

#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/codepage.h"
#include "platform/registry.h"
#include "settings/scheme_upgrade.h"

namespace {

// One value of the store as a reader with the fixed buffers sees it.
struct StoredRecord {
  // The value name identifies the record for rewriting and deletion; it is empty for the built-in
  // defaults.
  std::string valueName, name, variant;
  bool readable = false;  // value name and data fit the buffers
};

// The whole store, read in one pass, with the first record of every name and variant (by the case
// rule) among those a listing reaches. Kept while the registry's stamp stays the same.
struct Listing {
  RegStamp stamp;
  bool usable = false;  // false: the store cannot be used, and the built-in defaults stand in
  std::vector<StoredRecord> records;
  std::size_t reachable = 0;  // records before the first one that cannot be read
  // Folded text to position in `records`, so the vector must not be reordered once Index() has
  // run.
  std::unordered_map<std::string, std::size_t> byName, byVariant;
};

// Must follow the same case rule as SchemeTextEqual(), or indexed searches and the scan with an
// exclusion would disagree.
std::string Fold(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

StoredRecord Parse(const RegValue& value) {
  StoredRecord r;
  r.valueName = value.name;
  // Strictly less, because the terminator needs a place: with a buffer of 100, 99 bytes still fit.
  r.readable = value.name.size() < kSchemeBufferSize && value.data.size() < kSchemeBufferSize;
  const std::string& data = value.data;
  const size_t nul = data.find('\0');
  if (nul == std::string::npos) {
    r.name = data;
  } else {
    r.name = data.substr(0, nul);
    const size_t end = data.find('\0', nul + 1);
    // For "Alt->Win", NUL, "aw", NUL: nul is 8 and end is 11, so the length is 2. Without a second
    // NUL the rest is taken; anything after one is ignored.
    r.variant = data.substr(nul + 1, end == std::string::npos ? std::string::npos : end - nul - 1);
  }
  return r;
}

void Index(Listing& l) {
  l.reachable = 0;
  while (l.reachable < l.records.size() && l.records[l.reachable].readable) ++l.reachable;
  for (std::size_t i = 0; i < l.reachable; ++i) {
    // emplace() leaves an existing key alone, so of duplicates the earliest record wins.
    l.byName.emplace(Fold(l.records[i].name), i);
    l.byVariant.emplace(Fold(l.records[i].variant), i);
  }
}

std::shared_ptr<const Listing> ReadListing() {
  auto l = std::make_shared<Listing>();
  // The stamp is taken before the values. A change in between leaves newer data under an older
  // stamp, which only costs another read; the reverse order could keep old data under a new stamp.
  if (!RegistryStamp(l->stamp)) {
    // Without a store the defaults are still there to be used, though not to be changed.
    const DefaultScheme* d = DefaultSchemes();
    for (int i = 0; i < kDefaultSchemeCount; ++i) l->records.push_back({"", d[i].name, d[i].variant, true});
  } else {
    // From here a missing or unreadable key gives an empty listing, not the defaults.
    l->usable = true;
    RegKey key;
    std::vector<RegValue> values;
    if (key.Open(kSchemesKeyPath, false) && key.ReadAllValues(values)) {
      l->records.reserve(values.size());
      for (const RegValue& v : values) l->records.push_back(Parse(v));
    }
  }
  Index(*l);
  return l;
}

// Guards only the pointer. A published Listing is const, and a reader's shared_ptr keeps it alive
// after another thread replaces it.
std::mutex g_listingMutex;
std::shared_ptr<const Listing> g_listing;

// The store as it is now: the kept listing while nothing has changed, else a new one.
std::shared_ptr<const Listing> CurrentListing() {
  RegStamp now;
  const bool usable = RegistryStamp(now);
  {
    std::lock_guard<std::mutex> lock(g_listingMutex);
    // Without a usable store the stamps are not compared, since the defaults do not change.
    if (g_listing && g_listing->usable == usable && (!usable || g_listing->stamp == now)) return g_listing;
  }
  // Read outside the lock: the registry has its own, and a RegExclusive of another thread holds it.
  auto fresh = ReadListing();
  std::lock_guard<std::mutex> lock(g_listingMutex);
  g_listing = fresh;
  return fresh;
}

// The search of both finders: `byVariant` compares the variant, else the name.
bool FindScheme(const std::string& wanted, bool byVariant, std::string& other, std::string* valueName,
                const std::string* exclude) {
  const auto l = CurrentListing();
  const StoredRecord* found = nullptr;
  if (!exclude) {
    const auto& index = byVariant ? l->byVariant : l->byName;
    const auto it = index.find(Fold(wanted));
    if (it != index.end()) found = &l->records[it->second];
  } else {
    // The index knows only the first record of each text. If that is the excluded one, a later
    // duplicate would go unnoticed, so this case scans the records in order.
    for (std::size_t i = 0; i < l->reachable && !found; ++i) {
      const StoredRecord& r = l->records[i];
      // The defaults all have empty value names, so the exclusion applies only to a usable store.
      if (SchemeTextEqual(byVariant ? r.variant : r.name, wanted) && !(l->usable && SchemeTextEqual(r.valueName, *exclude)))
        found = &r;
    }
  }
  if (!found) return false;
  other = byVariant ? found->name : found->variant;
  // With an exclusion the value name is not reported, even on success.
  if (valueName && !exclude) *valueName = found->valueName;
  return true;
}

std::string RecordData(const std::string& name, const std::string& variant) {
  std::string data = name;
  // Appended as a char; the literal "\0" would add nothing. Parse() splits at this byte.
  data += '\0';
  data += variant;
  return data;
}

}  // namespace

std::string TrimmedSchemeName(const std::string& name) {
  const size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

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
  if (index < 0) return false;
  const auto l = CurrentListing();
  const std::size_t i = static_cast<std::size_t>(index);
  // Set before the current record is judged, so a caller can step past an unreadable one. Only the
  // next value name's length counts here, not its data.
  more = i + 1 < l->records.size() && l->records[i + 1].valueName.size() < kSchemeBufferSize;
  if (i >= l->records.size() || !l->records[i].readable) return false;
  name = l->records[i].name;
  variant = l->records[i].variant;
  return true;
}

bool FindSchemeByName(const std::string& name, std::string& variant, std::string* valueName,
                      const std::string* excludeValueName) {
  return FindScheme(name, false, variant, valueName, excludeValueName);
}

bool FindSchemeByVariant(const std::string& variant, std::string& name, std::string* valueName,
                         const std::string* excludeValueName) {
  return FindScheme(variant, true, name, valueName, excludeValueName);
}

// Adds 1 for a taken name and 2 for a taken variant, so 3 means both, possibly held by two
// different records. SchemeResultMessage() relies on these values.
int CheckSchemeConflict(const std::string& name, const std::string& variant, const std::string* excludeValueName) {
  std::string other;
  int result = 0;
  if (FindSchemeByName(name, other, nullptr, excludeValueName)) result += 1;
  if (FindSchemeByVariant(variant, other, nullptr, excludeValueName)) result += 2;
  return result;
}

int CreateScheme(const std::string& name, const std::string& variant) {
  // Taken before the conflict test, so that no other copy can add the same name between test and
  // write.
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
  // The record's own value is excluded; otherwise changing only the variant of "Alt->Win" would
  // report its own name as taken and return 1.
  int conflict = CheckSchemeConflict(newName, newVariant, &vname);
  if (conflict) return conflict;
  RegKey key;
  if (!key.Open(kSchemesKeyPath, false)) return 4;
  // Writes under the same value name, replacing the record instead of adding one.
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
    // Starts at the current time in seconds and counts up past taken names: if 1000 exists, 1001
    // is tried. Only a definite No is accepted, and the name stays free only while the caller
    // holds the lock.
    std::string candidate = std::to_string(static_cast<long long>(std::time(nullptr)) + i);
    if (key.ValueExists(candidate) == RegExists::No) {
      valueName = candidate;
      return true;
    }
  }
  return false;
}

const char* SchemeResultMessage(int code) {
  switch (code) {
    case 1: return "Scheme with this name already exists";
    case 2: return "Scheme with this variant of recoding already exists";
    case 3: return "Scheme with this name and variant of recoding already exists";
    case 4:
    case 5:
    case 6: return "Can't save scheme!";
    default: return "";
  }
}

const char* SchemeStoreMessage(SchemeMessage which) {
  switch (which) {
    case SchemeMessage::CantDelete: return "Can't delete this scheme!";
    case SchemeMessage::ErrorReadingConfig: return "Error reading config file";
    case SchemeMessage::CantReadSchemes: return "Can't read schemes";
  }
  return "";
}
