// Texts for the search tests: Russian paragraphs, random Russian-like text, garbling, random bytes.
#pragma once

#include <random>
#include <string>
#include <vector>

// A few paragraphs of ordinary Russian, Windows-1251.
const std::vector<std::string>& RealTexts();

// Random Russian-like text: listed words, other letter runs, punctuation and line breaks (Windows-1251).
std::string RandomRussianText(std::mt19937& rng, int words);

// The text as it arrives garbled: written in another code page, then read through up to three
// random byte tables. `how` describes what was done.
std::string Garble(const std::string& cp1251, std::mt19937& rng, std::string* how);

std::string RandomBytes(std::mt19937& rng, std::size_t n);

// Applies byte tables one after another, per byte, as plainly as possible.
std::string ThroughTables(std::string text, const std::vector<int>& ids);
