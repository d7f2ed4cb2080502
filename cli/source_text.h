// How a command takes its input: as bytes (8-bit text, exactly as it is), or as characters when it is
// valid UTF-8 with characters above ASCII (a UTF-8 file, text copied from a terminal), as the desktop
// program reads the clipboard: such a text enters the engine through each page that holds it.
#pragma once

#include <string>

#include "cli/input_text.h"
#include "engine/recode/ways_in.h"

struct SourceText {
  bool utf8 = false;                // taken as characters
  std::string text;                 // a UTF-8 source's start without a sequence cut at its end
  const std::string* bytes = nullptr;  // a byte source's start (the input's head)
};

// Decides from the input's start (read by input.Open); `asText` false (--bytes) always takes bytes.
void TakeSourceText(const Input& input, bool asText, SourceText& out);
// The note "FILE: the text is UTF-8 ..." for a text source, said where a chain is applied to it.
void SayTextSourceNote(const std::string& path, const SourceText& source);

// For a text source left as it stands: true when none of its characters above ASCII is a letter of
// the European scripts, a sign or a picture a text holds, and there are few of them: 8-bit bytes
// that happen to be valid UTF-8 look so (DOS 866 "Ёжик" is one rare ideograph), and --bytes is
// worth naming.
bool MayBeBytesAsText(const SourceText& source);
// "; if it is 8-bit text, --bytes reads it as bytes" for such a text, to end its note; "" otherwise.
std::string BytesHint(const SourceText& source);

// UTF-16 or UTF-32 text (a byte order mark, or zeros in every other byte, or two in every four, of the
// start): neither 8-bit text nor UTF-8, so no detection or repair reads it rightly.
bool LooksUtf16(const std::string& head);
// Which of them: "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"; nullptr for neither.
const char* WideUnicodeForm(const std::string& head);
// The message for it, naming the form.
std::string Utf16Refusal(const std::string& head);

// The length of `bytes` without a UTF-8 sequence cut off at its end (when more input follows).
size_t WithoutCutSequence(const std::string& bytes, bool whole);
