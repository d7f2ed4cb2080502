// Inverse and triangle-closing filters of the byte tables.
#pragma once

#include "engine/pages/filters.h"

// The system's 22 tables, as the faithful search reads them.
extern int g_inverseFilter[kTableCount];
extern int g_closingFilter[kTableCount][kTableCount];  // row: later filter, column: earlier filter

// Fills the two tables above, once (thread-safe); later calls return at once. InitDetectionTables
// (engine/faithful/scoring.h) calls it.
void InitFilterAlgebra();

// The same relations for every byte table of either family (ids 0..41), each family within itself:
// for ids 0..21 exactly the entries above; a published table's inverse and closing filters are
// published tables. -1 where there is none (and for every id that is no byte table).
int InverseFilterOf(int id);
int ClosingFilterOf(int row, int column);
