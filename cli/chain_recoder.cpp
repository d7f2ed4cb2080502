#include "cli/chain_recoder.h"

#include "engine/recode_text.h"

ChainRecoder::ChainRecoder(const std::string& variant, int wAsVe, int noSj)
    : variant_(variant), wAsVe_(wAsVe), noSj_(noSj) {}

bool ChainRecoder::Feed(std::string_view block, std::string&) {
  pending_.append(block);
  return true;
}

bool ChainRecoder::Finish(std::string& out) {
  RecodeResult r = RecodeVariant(pending_, variant_, wAsVe_, noSj_);
  out.append(r.text);
  return r.complete;
}
