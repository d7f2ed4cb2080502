// The scheme store's records as its callers list them, for comparing whole listings in tests.
#pragma once

#include <string>
#include <vector>

#include "settings/scheme_store.h"

struct Record {
  std::string name, variant;
  bool operator==(const Record&) const = default;
};

// The listing loop of the store's callers: on while the previous call said there is more.
inline std::vector<Record> List() {
  std::vector<Record> out;
  bool more = true;
  for (int i = 0; more; ++i) {
    Record r;
    if (!EnumScheme(i, r.name, r.variant, more)) break;
    out.push_back(r);
  }
  return out;
}
