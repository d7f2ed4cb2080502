// The frequent words' lookup table, made at build time (tools/make_word_frequency_table) from
// engine/model/word_frequency.inc: open addressing over the words, so that a process looks a word up
// without building a table, taking logs or relocating a pointer per word first.
#pragma once

#include <cstdint>

constexpr std::uint32_t kWordFrequencySlots = 16384;  // a power of two, well above twice the words

// FNV-1a a byte at a time, so that the lookup hashes while it folds.
constexpr std::uint32_t kWordHashStart = 2166136261u;
constexpr std::uint32_t WordHashStep(std::uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }

// 1 + the index of the word in the slot, 0 for an empty slot.
extern const std::uint16_t g_wordFrequencySlot[kWordFrequencySlots];
// Word i is g_wordFrequencyText[g_wordFrequencyAt[i] .. g_wordFrequencyAt[i + 1]).
extern const std::uint32_t g_wordFrequencyAt[];
extern const char g_wordFrequencyText[];
// Natural log of word i's share of running text.
extern const float g_wordLogFrequency[];
extern const std::uint32_t g_wordFrequencyWords;
