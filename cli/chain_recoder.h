// Whole-document recoding along a variant string, fed block by block.
#pragma once

#include <string>
#include <string_view>

class ChainRecoder {
 public:
  ChainRecoder(const std::string& variant, int wAsVe, int noSj);
  // Appends the recoded bytes of `block` that are ready to `out`.
  bool Feed(std::string_view block, std::string& out);
  // Appends the rest. False when the recoding could not be completed (out of memory).
  bool Finish(std::string& out);

 private:
  std::string variant_;
  int wAsVe_, noSj_;
  std::string pending_;
};
