// How a command takes its input: as bytes (8-bit text, exactly as it is), or as characters when it is
// valid UTF-8 with Cyrillic letters (garbled text copied from a terminal or saved by a UTF-8 editor),
// as the desktop program reads the clipboard.
#pragma once

#include <string>

#include "cli/input_text.h"

struct SourceText {
  bool utf8 = false;           // taken as characters
  std::string detectionBytes;  // what the detection run reads (the start of the text as 8-bit text)
};

// Decides from the input's start (read by input.Open); `asText` false (--bytes) always takes bytes.
// Says a note when the text is taken as characters. False after a message.
bool TakeSourceText(Input& input, bool asText, SourceText& out);

// The length of `bytes` without a UTF-8 sequence cut off at its end (when more input follows).
size_t WithoutCutSequence(const std::string& bytes, bool whole);
