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
    if (!code || std::string_view(code) == "wu") continue;
    variant += code;
    variant += ' ';
  }
  return variant;
}

OutputEncoding ReadOutputEncoding() {
  const int value = ReadIntSetting(kSectionParameters, "Output encoding", 0);
  return value == 1 ? OutputEncoding::Utf8 : value == 2 ? OutputEncoding::Win1251 : OutputEncoding::AsSource;
}

EncodedOutput EncodeOutput(std::string_view result, bool resultIsUtf8, bool sourceIsText, OutputEncoding encoding) {
  EncodedOutput out;
  const bool toUtf8 = encoding == OutputEncoding::Utf8 || (encoding == OutputEncoding::AsSource && sourceIsText);
  const bool toWin1251 = encoding == OutputEncoding::Win1251;
  if ((!toUtf8 && !toWin1251) || (toUtf8 && resultIsUtf8) || (toWin1251 && !resultIsUtf8)) {
    out.bytes.assign(result);
    return out;
  }
  if (toUtf8) {
    out.bytes = PageToUtf8(CodePage::Win1251, result);
    return out;
  }
  // UTF-8 into Windows-1251, character by character; what it lacks is counted and written as '?'.
  const auto* p = reinterpret_cast<const unsigned char*>(result.data());
  out.bytes.reserve(result.size());
  for (std::size_t i = 0; i < result.size();) {
    char32_t c = 0;
    const int n = p[i] < 0x80 ? 1 : DecodeUtf8(p + i, result.size() - i, c);
    if (n == 0) {  // not UTF-8: the byte as it is
      out.bytes.push_back(static_cast<char>(p[i++]));
      continue;
    }
    if (n == 1) {
      out.bytes.push_back(static_cast<char>(p[i++]));
      continue;
    }
    const int b = ByteOfChar(CodePage::Win1251, c);
    if (b >= 0) {
      out.bytes.push_back(static_cast<char>(b));
    } else {
      out.bytes.push_back('?');
      out.unfit.push_back(c);
    }
    i += static_cast<std::size_t>(n);
  }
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
  return QCoreApplication::translate("OutputEncoding",
                                     "The result holds %1 character(s) that Windows-1251 does not have (%2).\n"
                                     "Write them as \"?\"?")
      .arg(unfit.size())
      .arg(some);
}
