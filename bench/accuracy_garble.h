// Garbling a Windows-1251 text along wrong readings between the five Cyrillic code pages, by glibc's
// iconv (the published code pages, independent of the engine's tables).
#pragma once

#include <random>
#include <string>
#include <vector>

// Code page letters as in filter codes: 'w' Windows-1251, 'k' KOI8-R, 'a' DOS 866, 'i' ISO 8859-5,
// 'm' Mac Cyrillic.
struct Reading {
  char stored;  // the page the text was written in
  char read;    // the page it was read as
};

// Applies the readings in order: each writes the text in `stored` and reads the bytes back as `read`.
// The result is given as Windows-1251 bytes. False when some character has no place on the way.
bool Garble(const std::string& cp1251, const std::vector<Reading>& path, std::string& out);

// A random path of `steps` readings whose last is read as Windows-1251 and in which no reading just
// undoes the one before it.
std::vector<Reading> RandomPath(int steps, std::mt19937& rng);
std::string PathText(const std::vector<Reading>& path);
bool PathThroughIso(const std::vector<Reading>& path);
