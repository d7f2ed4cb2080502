#include "cli/recode_job.h"

#include <cstdio>

#include "cli/chain_recoder.h"
#include "cli/cli_common.h"
#include "engine/ways_in.h"

namespace {

std::string CharText(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string shown;
  if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) AppendUtf8(shown, c);
  return shown.empty() ? code : std::string(code) + " \"" + shown + "\"";
}

JobFailure Unfit(const std::string& outName, const EncodingConverter& conv, Encoding to, bool direct) {
  const std::string where = std::to_string(conv.failedOffset());
  if (conv.failedChar() == 0)
    return {outName, Tr("the result is not UTF-8 at byte %1; %2",
                        {where, direct ? Tr("the output ends there")
                                       : Tr("nothing was written")})};
  return {outName, Tr("%1 (at byte %2 of the result) has no place in %3; %4",
                      {CharText(conv.failedChar()), where, EncodingName(to),
                       direct ? Tr("the output ends there")
                              : Tr("nothing was written")})};
}

}  // namespace

const char* const kMsgOtherLinks = N_("replaced by a new file; its %1 other hard link(s) keep the old text (so that a failure never leaves a "
    "half-written file)");

bool ResultEncodingOfJob(const RecodeJob& job, Encoding& result) {
  const bool known = ResultEncodingOfVariant(job.variant, result);
  if (job.readAsListed && !(known && result.utf8)) {
    result = {false, CodePage::Win1251};
    return true;
  }
  return known;
}

int ChooseEncoding(const Encoding* given, const SourceText& source, RecodeJob& job, const char* command) {
  Encoding result;
  if (source.utf8) {
    result = {true, CodePage::Win1251};
  } else if (!ResultEncodingOfJob(job, result)) {
    // DOS 437 ("14") is in no page of ours: written as the chain gives it.
    if (given)
      return UsageError(Tr("the result of \"%1\" is in no encoding --to can convert from",
                           {job.variant}),
                        command);
    job.to = {false, CodePage::Win1251};
    return kExitOk;
  }
  job.to = given ? *given : EncodingFromSetting(source.utf8, result);
  return kExitOk;
}

JobFailure RunRecodeJob(Input& input, const SourceText& source, const RecodeJob& job, OutputFile& out,
                        const std::string& outName) {
  auto writeFailed = [&] { return JobFailure{outName, SystemReason(out.error())}; };
  std::string recoded, converted;
  if (job.unchanged) {
    EncodingConverter conv(job.from, job.to);
    bool unfit = false;
    const bool read = input.Stream([&](std::string_view block) {
      if (!job.convertUnchanged) return out.Write(block);
      converted.clear();
      if (!conv.Feed(block, converted)) unfit = true;
      return !unfit && out.Write(converted);
    });
    if (unfit) return Unfit(outName, conv, job.to, out.isDirect());
    if (!read) return out.error() ? writeFailed() : JobFailure{input.path(), SystemReason(input.error())};
    converted.clear();
    if (job.convertUnchanged && !conv.Finish(converted)) return Unfit(outName, conv, job.to, out.isDirect());
    return out.Commit() ? JobFailure{} : writeFailed();
  }
  bool complete = true;
  if (source.utf8) {
    // Characters: the whole text crosses into the engine through its way in and comes back as UTF-8.
    if (!input.ReadAll()) return {input.path(), SystemReason(input.error())};
    if (!IsValidUtf8(input.head()))
      return {input.path(), Tr("the text is UTF-8 at its start but not further on; --bytes takes it as bytes")};
    const TextWays ways = FindWaysIn(input.head());
    WholeText whole = RecodeTextThrough(ways, job.way, job.variant);
    if (!whole.ok)
      return {input.path(), Tr("the text as a whole cannot be read through %1",
                               {CodePageName(job.way.page)})};
    if (!job.to.utf8 && job.to.page == CodePage::Win1251 && !whole.unfit.empty())
      return {outName, Tr("%1 has no place in windows-1251 (%2 such character(s)); nothing was written",
                          {CharText(whole.unfit.front()), std::to_string(whole.unfit.size())})};
    EncodingConverter conv({true, CodePage::Win1251}, job.to);
    if (!conv.Feed(whole.utf8, converted) || !conv.Finish(converted)) return Unfit(outName, conv, job.to, false);
    if (!out.Write(converted)) return writeFailed();
  } else {
    Encoding result;
    if (!ResultEncodingOfJob(job, result)) result = job.to;
    ChainRecoder recoder(job.variant, job.wAsVe, job.noSj);
    EncodingConverter conv(result, job.to);
    bool unfit = false;
    const bool read = input.Stream([&](std::string_view block) {
      recoded.clear();
      converted.clear();
      recoder.Feed(block, recoded);
      if (!conv.Feed(recoded, converted)) unfit = true;
      return !unfit && out.Write(converted);
    });
    if (unfit) return Unfit(outName, conv, job.to, out.isDirect());
    if (!read) return out.error() ? writeFailed() : JobFailure{input.path(), SystemReason(input.error())};
    recoded.clear();
    converted.clear();
    complete = recoder.Finish(recoded);
    if (recoder.KeptUtf8() > 0)
      SayFileText(input.path(), Tr("%1 character(s) that Windows-1251 lacks kept as UTF-8",
                                   {std::to_string(recoder.KeptUtf8())}),
                  true);
    if (!conv.Feed(recoded, converted) || !conv.Finish(converted)) return Unfit(outName, conv, job.to, out.isDirect());
    if (!out.Write(converted)) return writeFailed();
  }
  if (!complete)
    return {outName, Tr("the recoding stopped early (out of memory); nothing was written")};
  return out.Commit() ? JobFailure{} : writeFailed();
}
