// The result of a whole document written to a file block by block ("To file", "Write to the file"):
// the source is recoded and converted into the output encoding as it is written, so neither the
// result nor its converted form ever stands whole in memory.
#pragma once

#include <memory>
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

class TextRecodeStream;

// The result of a text source (its way in read by characters, not a misreading undone by words) piece
// by piece, for a view that shows its start at once and the rest as it comes.
class TextResultPieces {
 public:
  explicit TextResultPieces(const ResultSource& source);
  ~TextResultPieces();
  TextResultPieces(const TextResultPieces&) = delete;
  TextResultPieces& operator=(const TextResultPieces&) = delete;

  // The next part of the result (UTF-8, whole characters; it may be empty) into `utf8`; false once
  // the result is complete. `restart` is set when what was given so far is void: the line's way
  // turned out not to be one of the text's, and the result starts again through Windows-1251.
  // Throws std::bad_alloc when memory runs out.
  bool Next(std::string& utf8, bool& restart);

 private:
  void Start(CodePage page);
  ResultSource source_;
  std::unique_ptr<TextRecodeStream> stream_;
  std::string* out_ = nullptr;
  std::size_t at_ = 0;
  bool fallen_back_ = false, done_ = false;
};
