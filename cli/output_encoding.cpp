#include "cli/output_encoding.h"

#include <cstring>

#include "cli/cli_common.h"
#include "cli/terminal_text.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filters.h"
#include "settings/settings_store.h"

namespace {

// Where a filter's display name says its result is: "Koi->Win", "Koi->Win (std)", "Win->Utf8".
bool EncodingOfName(std::string_view target, Encoding& e) {
  struct {
    const char* prefix;
    bool utf8;
    CodePage page;
  } const names[] = {{"Win", false, CodePage::Win1251},    {"Koi", false, CodePage::Koi8r},
                     {"Alt", false, CodePage::Ibm866},      {"Iso", false, CodePage::Iso88595},
                     {"Mac", false, CodePage::MacCyrillic}, {"Latinica", false, CodePage::Win1251},
                     {"1252", false, CodePage::Win1252},    {"Utf8", true, CodePage::Win1251}};
  for (const auto& n : names)
    if (target.substr(0, std::strlen(n.prefix)) == n.prefix) {
      e = {n.utf8, n.page};
      return true;
    }
  return false;
}

}  // namespace

std::string EncodingName(Encoding e) { return e.utf8 ? "utf-8" : CodePageName(e.page); }

int ParseToOption(const char* arg, Encoding& to, const char* command) {
  std::string lower(arg);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "utf-8" || lower == "utf8") {
    to = {true, CodePage::Win1251};
    return kExitOk;
  }
  CodePage page;
  if (ParseCodePageName(arg, page)) {
    to = {false, page};
    return kExitOk;
  }
  return UsageError(Tr("--to takes utf-8, windows-1251 (cp1251), windows-1252 (cp1252), koi8-r, ibm866 (cp866), "
                        "iso-8859-5 or mac-cyrillic, not \"%1\"",
                       {arg}),
                    command);
}

Encoding EncodingFromSetting(bool utf8Source, Encoding result) {
  switch (ReadIntSetting(kSectionParameters, "Output encoding", 0)) {
    case 1: return {true, CodePage::Win1251};
    case 2: return {false, CodePage::Win1251};
    default: return utf8Source ? Encoding{true, CodePage::Win1251} : result;
  }
}

bool TerminalEncoding(Encoding& e) {
  const std::string set = TerminalCodeset();
  if (set == "UTF-8") {
    e = {true, CodePage::Win1251};
    return true;
  }
  CodePage page;
  if (!ParseCodePageName(set, page)) return false;
  e = {false, page};
  return true;
}

bool ResultEncodingOfVariant(const std::string& variant, Encoding& result) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string names = variant;
  const int count = ParseVariant(slots, names, nullptr, false);
  if (count == 0) return false;
  // The last filter applied: the chain ends at one that nothing may follow.
  int last = 0;
  while (last + 1 < count && !EndsChain(slots[last])) ++last;
  const char* name = FilterName(slots[last]);
  if (!name) return false;
  const std::string_view n(name);
  const size_t arrow = n.find("->");
  return arrow != std::string_view::npos && EncodingOfName(n.substr(arrow + 2), result);
}

bool EncodingConverter::Feed(std::string_view in, std::string& out) {
  if (identity()) {
    out.append(in);
    consumed_ += in.size();
    return true;
  }
  if (!from_.utf8) {
    // Every byte of a page is one character.
    for (size_t i = 0; i < in.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(in[i]);
      const char32_t c = CharOfByte(from_.page, b);
      if (to_.utf8) {
        AppendUtf8(out, c);
        continue;
      }
      const int byte = ByteOfChar(to_.page, c);
      if (byte < 0) {
        failedChar_ = c;
        failedOffset_ = consumed_ + i;
        return false;
      }
      out += static_cast<char>(byte);
    }
    consumed_ += in.size();
    return true;
  }
  // UTF-8 into a page, with a sequence cut at the block's end carried over.
  std::string joined;
  std::string_view text = in;
  if (!carry_.empty()) {
    joined = carry_ + std::string(in);
    text = joined;
  }
  const unsigned long long base = consumed_ - carry_.size();
  carry_.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    if (p[i] < 0x80) {
      out += static_cast<char>(p[i++]);
      continue;
    }
    char32_t c = 0;
    const int len = DecodeUtf8(p + i, text.size() - i, c);
    if (len == 0) {
      if (IsUtf8Prefix(p + i, text.size() - i)) {
        carry_.assign(text.substr(i));
        break;
      }
      failedChar_ = 0;
      failedOffset_ = base + i;
      return false;
    }
    const int byte = ByteOfChar(to_.page, c);
    if (byte < 0) {
      failedChar_ = c;
      failedOffset_ = base + i;
      return false;
    }
    out += static_cast<char>(byte);
    i += static_cast<size_t>(len);
  }
  consumed_ += in.size();
  return true;
}

bool EncodingConverter::Finish(std::string&) {
  if (carry_.empty()) return true;
  failedChar_ = 0;
  failedOffset_ = consumed_ - carry_.size();
  return false;
}
