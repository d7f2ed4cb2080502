// The encoding the outputs of a whole document are written in ("Output encoding"): the file of "To
// file" and of the preview, and every target of a batch. The clipboard takes Unicode anyway.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pages/filters.h"
#include "platform/encoding_policy.h"

// True when the chain ends in "wu": its result is UTF-8 already.
bool ChainWritesUtf8(const int chain[kChainSlots]);
// The chain as the variant string a text source is recoded along: its filter codes, without a
// closing "wu" (a text comes back as UTF-8 anyway; "wu" would write it twice).
std::string TextVariantOf(const int chain[kChainSlots]);

// The setting, a value out of range read as 0.
OutputEncoding ReadOutputEncoding();

struct EncodedOutput {
  std::string bytes;
  std::vector<char32_t> unfit;  // characters the target lacks, written as '?' (in text order)
};

// `result` is UTF-8 when `resultIsUtf8` (a text source, or a chain ending in "wu"), otherwise the
// system's Windows-1251 bytes. The window asks before it writes a result with `unfit` characters
// (UnfitQuestion): `bytes` hold the replacements the user is asked to accept.
EncodedOutput EncodeOutput(std::string_view result, bool resultIsUtf8, bool sourceIsText, OutputEncoding encoding);

// What the user is asked before a Windows-1251 target is written that cannot hold every character, in
// the language of the catalogues in force.
QString UnfitQuestion(const std::vector<char32_t>& unfit);
