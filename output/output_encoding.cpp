/*
 * Turns a recoded result into the bytes of the chosen output encoding. The two chain functions
 * tell whether a result comes out as UTF-8 and which filters a text source runs through;
 * EncodeOutput takes the first answer as a flag and collects the characters the target lacks,
 * which UnfitQuestion puts before the user.
 */
#include "output/output_encoding.h"

#include <QCoreApplication>

#include "engine/pages/unicode_pages.h"
#include "settings/settings_store.h"

bool ChainWritesUtf8(const int chain[kChainSlots]) {
  for (int i = 0; i < kChainSlots && chain[i] != kNoFilter; ++i) {
    const char* code = FilterCode(chain[i]);
    if (code && std::string_view(code) == "wu") return true;
  }
  return false;
}

std::string TextVariantOf(const int chain[kChainSlots]) {
  std::string variant;
  for (int i = 0; i < kChainSlots && chain[i] != kNoFilter; ++i) {
    const char* code = FilterCode(chain[i]);
    // A filter without a code is passed over too; a chain of "wu" alone gives an empty variant.
    if (!code || std::string_view(code) == "wu") continue;
    variant += code;
    variant += ' ';
  }
  return variant;
}

OutputEncoding ReadOutputEncoding() {
  return OutputEncodingOfValue(ReadIntSetting(kSectionParameters, "Output encoding", 0));
}

EncodedOutput EncodeOutput(std::string_view result, bool resultIsUtf8, bool sourceIsText, OutputEncoding encoding) {
  const Encoding from = resultIsUtf8 ? kUtf8Encoding : kWin1251Encoding;
  EncodedText text = EncodeText(result, from, TargetEncoding(encoding, sourceIsText, from), Unfit::Replace);
  EncodedOutput out;
  out.bytes = std::move(text.bytes);
  out.unfit = std::move(text.replaced);
  return out;
}

QString UnfitQuestion(const std::vector<char32_t>& unfit) {
  // The first few of them, each once.
  QString some;
  std::vector<char32_t> seen;
  for (const char32_t c : unfit) {
    if (seen.size() == 5) break;
    bool known = false;
    for (const char32_t s : seen) known = known || s == c;
    if (known) continue;
    seen.push_back(c);
    if (!some.isEmpty()) some += QStringLiteral(" ");
    some += QString::fromUcs4(&c, 1);
  }
  // The count takes in repeats, while the list holds at most five distinct characters: for A, A, B
  // the user reads 3 and "A B".
  return QCoreApplication::translate("OutputEncoding",
                                     "The result holds %1 character(s) that Windows-1251 does not have (%2).\n"
                                     "Write them as \"?\"?")
      .arg(unfit.size())
      .arg(some);
}
