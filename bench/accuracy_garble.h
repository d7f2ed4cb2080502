// Random wrong readings between the five Cyrillic code pages, for garbling the corpus texts.
#pragma once

#include <random>
#include <vector>

#include "tests/support/iconv_garble.h"

// A random path of `steps` readings whose last is read as Windows-1251 and in which no reading just
// undoes the one before it.
std::vector<Reading> RandomPath(int steps, std::mt19937& rng);
