// Whole-document recoding along a variant string, fed block by block (RecodeStream underneath:
// memory does not grow with the document).
#pragma once

#include <memory>
#include <string>
#include <string_view>

class RecodeStream;

class ChainRecoder {
 public:
  ChainRecoder(const std::string& variant, int wAsVe, int noSj);
  ~ChainRecoder();
  // Appends the recoded bytes of `block` that are ready to `out`.
  bool Feed(std::string_view block, std::string& out);
  // Appends the rest. False when the recoding could not be completed (out of memory).
  bool Finish(std::string& out);
  // Characters that "uw" kept as UTF-8 because Windows-1251 lacks them.
  size_t KeptUtf8() const;

 private:
  std::string ready_;
  std::unique_ptr<RecodeStream> stream_;
};
