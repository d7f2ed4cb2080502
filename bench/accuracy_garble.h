// Random wrong readings between the five Cyrillic code pages, for garbling the corpus texts.
#pragma once

#include <random>
#include <vector>

#include "tests/support/iconv_garble.h"

// A random path of `steps` readings whose last is read as Windows-1251 and in which each reading
// starts from another page than the one the text was last read as (so every step garbles anew).
std::vector<Reading> RandomPath(int steps, std::mt19937& rng);
