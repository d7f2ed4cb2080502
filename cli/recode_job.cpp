#include "cli/recode_job.h"

#include <algorithm>
#include <cstdio>

#include "cli/chain_recoder.h"
#include "cli/cli_common.h"
#include "engine/recode/page_reading.h"
#include "engine/recode/text_recode_stream.h"
#include "engine/recode/ways_in.h"

namespace {

std::string CharText(char32_t c) {
  // "U+" with at most eight hexadecimal digits and the final zero takes 11 bytes.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string shown;
  // Control characters, U+0080 to U+009F among them, are given by number alone, as printing them
  // could disturb the terminal. U+0416 becomes: U+0416 "Ж".
  if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) AppendUtf8(shown, c);
  return shown.empty() ? code : std::string(code) + " \"" + shown + "\"";
}

std::string Ending(bool direct) { return direct ? Tr("the output ends there") : Tr("nothing was written"); }

// Where the command offers --replace, a refusal says so.
std::string ReplaceHint(const RecodeJob& job) {
  return job.mayReplace ? " (" + Tr("--replace writes \"?\" for such characters") + ")" : std::string();
}

// The refusal names the first character the encoding lacks and its place in the result.
JobFailure Refused(const std::string& outName, const EncodingConverter& conv, const RecodeJob& job, bool direct) {
  if (conv.failedChar() == 0)
    return {outName, Tr("the result is not UTF-8 at byte %1; %2", {std::to_string(conv.failedOffset()), Ending(direct)})};
  const TextPlace at = conv.failedPlace();
  return {outName, Tr("%1 at line %2, column %3 of the result has no place in %4; %5",
                      {CharText(conv.failedChar()), std::to_string(at.line), std::to_string(at.column),
                       EncodingName(job.to), Ending(direct)}) +
                       ReplaceHint(job)};
}

// With --replace: how many characters were written as "?", and where the first was.
void SayReplaced(const std::string& outName, const EncodingConverter& conv, Encoding to) {
  if (conv.replacedCount() == 0) return;
  const TextPlace at = conv.firstReplacedPlace();
  SayFileText(outName,
              Tr("%1 character(s) that %2 lacks written as \"?\" (the first, %3, at line %4, column %5 of the result)",
                 {std::to_string(conv.replacedCount()), EncodingName(to), CharText(conv.firstReplaced()),
                  std::to_string(at.line), std::to_string(at.column)}),
              true);
}

// A message about what was found after part of the result went straight out: it says so.
std::string AfterDirectOutput(std::string message, bool direct) {
  if (direct) message += "; " + Tr("the output ends there");
  return message;
}

// A text source: its characters cross into the engine through the job's way in, block by block, and
// come back as UTF-8, then go into the encoding asked for. A file's result takes its place only when
// all is well, so what is found wrong further on leaves nothing written; a result written straight
// out ends where that is found, and while the way is in doubt (see TextRecodeStream) it is held back.
// A text misread through a page and undone by its characters (the way names the steps): the words
// need the whole text, which is read first.
JobFailure RecodeMisreadSource(Input& input, const RecodeJob& job, OutputFile& out, const std::string& outName) {
  std::string text;
  if (!input.Stream([&](std::string_view block) {
        text.append(block);
        return true;
      }))
    return {input.path(), SystemReason(input.error())};
  const WholeText whole = RecodeMisreadText(text, job.way);
  if (!whole.ok) return {input.path(), Tr("the text as a whole cannot be read through %1", {WayPagesName(job.way)})};
  EncodingConverter conv(kUtf8Encoding, job.to, job.unfit);
  std::string converted;
  if (!conv.Feed(whole.utf8, converted) || !conv.Finish(converted)) return Refused(outName, conv, job, false);
  if (!converted.empty() && !out.Write(converted)) return {outName, SystemReason(out.error())};
  SayReplaced(outName, conv, job.to);
  return {};
}

JobFailure RecodeTextSource(Input& input, const RecodeJob& job, OutputFile& out, const std::string& outName) {
  if (!job.way.steps.empty()) return RecodeMisreadSource(input, job, out, outName);
  const bool direct = out.isDirect();
  const CodePage way = job.way.throughPage ? job.way.page : CodePage::Win1251;
  // A result to Windows-1251 with a character it lacks is refused whole (unless replacing): from the
  // first such character on nothing is written, and the rest is only counted.
  const bool counting = !job.to.utf8 && job.to.page == CodePage::Win1251 && job.unfit == Unfit::Refuse;
  EncodingConverter conv(kUtf8Encoding, job.to, job.unfit);
  std::string converted, held;
  bool unfit = false, refused = false, writeFailed = false;
  TextRecodeStream* running = nullptr;
  auto write = [&](std::string_view utf8) {
    if (refused) return true;
    converted.clear();
    if (!conv.Feed(utf8, converted)) {
      if (counting && conv.failedChar() != 0) return refused = true;
      unfit = true;
      return false;
    }
    if (direct && running->WayInDoubt()) {
      held += converted;
      return true;
    }
    if (!held.empty()) {
      held += converted;
      converted.swap(held);
      held.clear();
    }
    if (out.Write(converted)) return true;
    writeFailed = true;
    return false;
  };
  TextRecodeStream stream(way, job.variant, job.wAsVe, job.noSj, write);
  running = &stream;
  const bool read = input.Stream([&](std::string_view block) { return stream.Feed(block); });
  const bool ended = read && stream.Finish();
  if (writeFailed) return {outName, SystemReason(out.error())};
  if (unfit) return Refused(outName, conv, job, direct);
  if (!ended) {
    switch (stream.stop()) {
      case TextRecodeStream::Stop::NotUtf8:
        return {input.path(),
                AfterDirectOutput(Tr("the text is UTF-8 at its start but not further on; --bytes takes it as bytes"),
                                  direct)};
      case TextRecodeStream::Stop::WayLacks:
        break;
      case TextRecodeStream::Stop::OutOfMemory:
        return {outName, Tr("the recoding stopped early (out of memory); nothing was written")};
      case TextRecodeStream::Stop::None:
      case TextRecodeStream::Stop::Sink:
        return {input.path(), SystemReason(input.error())};
    }
  }
  if (!ended || !stream.WayHolds())
    return {input.path(),
            AfterDirectOutput(Tr("the text as a whole cannot be read through %1", {CodePageName(way)}), direct)};
  if (refused) {
    const TextPlace at = conv.failedPlace();
    const unsigned long long count = std::max<unsigned long long>(stream.unfitCount(), 1);
    return {outName, Tr("%1 at line %2, column %3 of the result has no place in windows-1251 (%4 such "
                        "character(s)); %5",
                        {CharText(conv.failedChar()), std::to_string(at.line), std::to_string(at.column),
                         std::to_string(count), Ending(direct)}) +
                         ReplaceHint(job)};
  }
  converted.swap(held);  // what was held back for a doubt that the end settled
  if (!conv.Finish(converted)) return Refused(outName, conv, job, direct);
  if (!converted.empty() && !out.Write(converted)) return {outName, SystemReason(out.error())};
  SayReplaced(outName, conv, job.to);
  return {};
}

// Writes the rest of `input` to `out` through `conv`, or as it stands where `conv` is nullptr.
JobFailure WriteInputConverted(Input& input, EncodingConverter* conv, const RecodeJob& job, OutputFile& out,
                               const std::string& outName) {
  std::string converted;
  bool unfit = false;
  const bool read = input.Stream([&](std::string_view block) {
    if (!conv) return out.Write(block);
    converted.clear();
    if (!conv->Feed(block, converted)) unfit = true;
    return !unfit && out.Write(converted);
  });
  if (unfit) return Refused(outName, *conv, job, out.isDirect());
  if (!read && out.error()) return {outName, SystemReason(out.error())};
  if (!read) return {input.path(), SystemReason(input.error())};
  if (!conv) return {};
  converted.clear();
  if (!conv->Finish(converted)) return Refused(outName, *conv, job, out.isDirect());
  if (!converted.empty() && !out.Write(converted)) return {outName, SystemReason(out.error())};
  return {};
}

}  // namespace

const char* const kMsgOtherLinks = N_("replaced by a new file; its %1 other hard link(s) keep the old text (so that a failure never leaves a "
    "half-written file)");

bool ResultEncodingOfJob(const RecodeJob& job, Encoding& result) {
  const bool known = ResultEncodingOfVariant(job.variant, result);
  // With --auto a chain such as "wk" ends in KOI8-R by its filter's name, yet its bytes are taken
  // as Windows-1251, as detection ranked them. Only a chain that ends in UTF-8 keeps its own
  // encoding. For such jobs the function therefore never returns false.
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
    EncodingConverter conv(job.from, job.to, job.unfit);
    if (JobFailure f = WriteInputConverted(input, job.convertUnchanged ? &conv : nullptr, job, out, outName)) return f;
    if (!out.Commit()) return writeFailed();
    SayReplaced(outName, conv, job.to);
    return {};
  }
  bool complete = true;
  if (source.utf8) {
    if (JobFailure f = RecodeTextSource(input, job, out, outName)) return f;
  } else if (CodePage page; job.readAsListed && !(job.to == kWin1251Encoding) &&
                              ChainReadsAsPage(job.variant, page)) {
    // The repair reads the bytes as one page: written from that page, they keep what Windows-1251,
    // through which the chain goes, lacks.
    EncodingConverter conv({false, page}, job.to, job.unfit);
    if (JobFailure f = WriteInputConverted(input, &conv, job, out, outName)) return f;
    SayReplaced(outName, conv, job.to);
  } else {
    Encoding result;
    if (!ResultEncodingOfJob(job, result)) result = job.to;
    ChainRecoder recoder(job.variant, job.wAsVe, job.noSj);
    EncodingConverter conv(result, job.to, job.unfit);
    bool unfit = false;
    const bool read = input.Stream([&](std::string_view block) {
      recoded.clear();
      converted.clear();
      recoder.Feed(block, recoded);
      if (!conv.Feed(recoded, converted)) unfit = true;
      return !unfit && out.Write(converted);
    });
    if (unfit) return Refused(outName, conv, job, out.isDirect());
    if (!read) return out.error() ? writeFailed() : JobFailure{input.path(), SystemReason(input.error())};
    recoded.clear();
    converted.clear();
    complete = recoder.Finish(recoded);
    if (recoder.KeptUtf8() > 0)
      SayFileText(input.path(), Tr("%1 character(s) that Windows-1251 lacks kept as UTF-8",
                                   {std::to_string(recoder.KeptUtf8())}),
                  true);
    if (!conv.Feed(recoded, converted) || !conv.Finish(converted)) return Refused(outName, conv, job, out.isDirect());
    if (!out.Write(converted)) return writeFailed();
    SayReplaced(outName, conv, job.to);
  }
  if (!complete)
    return {outName, Tr("the recoding stopped early (out of memory); nothing was written")};
  return out.Commit() ? JobFailure{} : writeFailed();
}
