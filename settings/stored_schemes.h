// The stored schemes as a detection tries them before its search: every record of the scheme store,
// in the order the store lists them (the order of the window's scheme list after "Auto").
#pragma once

#include <vector>

#include "engine/detector.h"

// The records the store's listing reaches, Windows-1251; empty when the store has none or cannot be
// read.
std::vector<StoredScheme> ReadStoredSchemes();
