/*
 * Collects records by rising index; one that arrives with `more` cleared is still kept.
 */
#include "settings/stored_schemes.h"

#include "settings/scheme_store.h"

std::vector<StoredScheme> ReadStoredSchemes() {
  std::vector<StoredScheme> schemes;
  std::string name, variant;
  bool more = true;
  for (int index = 0; more && EnumScheme(index, name, variant, more); ++index) schemes.push_back({name, variant});
  return schemes;
}
