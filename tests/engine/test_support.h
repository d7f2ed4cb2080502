// Helpers of the engine tests: byte strings with a hex diff, Windows-1251 literals, iconv.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/pages/win1251_literal.h"

// "\xC0\xE0..." form of any bytes, for failure messages and replay.
std::string HexBytes(std::string_view bytes);

// Passes when the byte strings are equal; otherwise shows both and the first differing position.
testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected);

#define EXPECT_BYTES(actual, expected) EXPECT_TRUE(SameBytes((actual), (expected)))

// Windows-1251 bytes of a UTF-8 literal, as std::string.
#define W1251(utf8) (Win1251(utf8).str())

// Converts with glibc iconv; returns false when a character has no place in the target.
bool IconvConvert(const char* from, const char* to, std::string_view in, std::string& out);

// Sets up the detection tables once for the whole test binary.
void EnsureDetectionTables();

std::string Bytes(const unsigned char* p, std::size_t n);
