// Inverse and triangle-closing filters of the 22 byte tables, and the start-up fill of the detection tables.
#pragma once

#include "filters.h"

extern int g_inverseFilter[kTableCount];
extern int g_closingFilter[kTableCount][kTableCount];  // row: later filter, column: earlier filter

// Fills the two tables above, the thresholds, the separator set and the word lists. Idempotent.
void InitDetectionTables();
