// Inverse and triangle-closing filters of the byte tables, and the start-up fill of the detection tables.
#pragma once

#include "engine/pages/filters.h"

// The system's 22 tables, as the faithful search reads them.
extern int g_inverseFilter[kTableCount];
extern int g_closingFilter[kTableCount][kTableCount];  // row: later filter, column: earlier filter

// Fills the two tables above, the thresholds, the separator set and the word lists, once (thread-safe);
// later calls return at once.
void InitDetectionTables();

// The same relations for every byte table of either family (ids 0..41), each family within itself:
// for ids 0..21 exactly the entries above; a published table's inverse and closing filters are
// published tables. -1 where there is none (and for every id that is no byte table).
int InverseFilterOf(int id);
int ClosingFilterOf(int row, int column);
