// The result of a whole document written to a file block by block ("To file", "Write to the file"):
// the source is recoded and converted into the output encoding as it is written, so neither the
// result nor its converted form ever stands whole in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/pages/filters.h"
#include "engine/recode/ways_in.h"
#include "platform/encoding_policy.h"
#include "platform/file_io.h"

struct ResultSource {
  std::string_view bytes;   // an 8-bit source, or the UTF-8 of a text source
  bool isText = false;      // its characters are recoded, through `way`
  WayIn way;                // a text's way in (a way the text turns out not to have: Windows-1251)
  const int* chain = nullptr;  // kChainSlots filters
  int wAsVe = 0;
  int noSj = 0;
};

struct ResultWrite {
  WriteResult result = WriteResult::Ok;
  bool outOfMemory = false;
  std::vector<char32_t> unfit;  // characters the target lacks, written as '?' (in text order)
};

// Writes the result into a temporary file of `out`, opened here for `path`; nothing takes the place
// of the file at `path` until the caller commits `out` (after asking about `unfit`, say). On failure
// `out` is abandoned and `out.error()` says why.
ResultWrite WriteResultFile(const ResultSource& source, OutputEncoding encoding, const std::string& path,
                            OutputFile& out);
