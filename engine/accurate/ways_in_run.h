// The other ways in of the process's one prepared source, for the programs that have not moved to
// the detection object (engine/detector.h; PreparedSource::others there).
#pragma once

#include <vector>

#include "engine/prepared_source.h"

// The ways of the prepared text source other than Windows-1251. Empty for a byte source.
const std::vector<WayReading>& PreparedOtherWays();
