// The encoding a result is written in: --to ENC, or the setting "Output encoding" as the one
// policy (platform/encoding_policy.h) reads it, the terminal's, and a chain's result.
#pragma once

#include <string>
#include <string_view>

#include "engine/pages/unicode_pages.h"
#include "platform/encoding_policy.h"

// The name as iconv spells it ("utf-8", "windows-1251", ...).
std::string EncodingName(Encoding e);

// Takes a --to argument; the usage error's status otherwise.
int ParseToOption(const char* arg, Encoding& to, const char* command);
// The setting's choice (see TargetEncoding) for a source read as characters (`utf8Source`) or as
// bytes whose result is in `result`.
Encoding EncodingFromSetting(bool utf8Source, Encoding result);

// The terminal's encoding, where it is one a result can be written in (UTF-8 or one of the pages).
bool TerminalEncoding(Encoding& e);

// The encoding a variant string's result is in: the target of its last filter ("kw": Windows-1251,
// "wk": KOI8-R, "wu": UTF-8). False for a result in no page of ours (DOS 437, from "14").
bool ResultEncodingOfVariant(const std::string& variant, Encoding& result);
