// `recode`: a whole text along a chain, a stored scheme or the repair a detection run finds.
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "cli/chain_option.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/detection_run.h"
#include "cli/input_text.h"
#include "cli/option_parsing.h"
#include "cli/recode_job.h"
#include "cli/source_text.h"
#include "cli/standing_output.h"
#include "engine/accurate/search.h"
#include "engine/pages/unicode_pages.h"
#include "platform/file_io.h"
#include "settings/settings_store.h"

// Runs in stages: parse the options, refuse combinations that make no sense, fill a RecodeJob from
// the chain or from detection, then open the output and run the job. The refusals up to that point
// return before the output is opened, so they leave an existing output file as it was.
int RunRecodeCommand(int argc, char** argv) {
  static const option longOptions[] = {{"variant", required_argument, nullptr, 'c'},
                                       {"scheme", required_argument, nullptr, 's'},
                                       {"auto", no_argument, nullptr, 'a'},
                                       {"output", required_argument, nullptr, 'o'},
                                       {"to", required_argument, nullptr, 'T'},
                                       {"through", required_argument, nullptr, 'W'},
                                       {"precision", required_argument, nullptr, 'p'},
                                       {"total-show", required_argument, nullptr, 't'},
                                       {"smart", no_argument, nullptr, 'S'},
                                       {"faithful", no_argument, nullptr, 'F'},
                                       {"bytes", no_argument, nullptr, 'B'},
                                       {"replace", no_argument, nullptr, 'R'},
                                       {"quiet", no_argument, nullptr, 'q'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
  const char* command = argv[0];
  std::string variantArg, schemeArg, output = "-";
  bool haveVariant = false, haveScheme = false, automatic = false, bytesOnly = false, haveTo = false;
  bool replace = false;
  Encoding to;
  WayIn way{true, CodePage::Win1251};
  bool haveWay = false;
  DetectionArgs detection;
  std::vector<std::string> operands;
  // The codes T, W, S, F, B and R are missing from the short list, so those options exist in their
  // long form alone.
  int rc = ParseOptions(argc, argv, "hqc:s:ao:p:t:", longOptions, [&](int code, const char* arg) {
    switch (code) {
      case 'c': variantArg = arg; haveVariant = true; return kExitOk;
      case 's': schemeArg = arg; haveScheme = true; return kExitOk;
      case 'a': automatic = true; return kExitOk;
      case 'o': output = arg; return kExitOk;
      case 'T': haveTo = true; return ParseToOption(arg, to, command);
      case 'W':
        haveWay = true;
        if (ParseCodePageName(arg, way.page)) return kExitOk;
        return UsageError(Tr("--through takes a page name (windows-1251, windows-1252, koi8-r, ibm866, iso-8859-5, "
                              "mac-cyrillic), not \"%1\"",
                             {arg}),
                          command);
      case 'B': bytesOnly = true; return kExitOk;
      case 'R': replace = true; return kExitOk;
      case 'h': return PrintUsage(command);
    }
    // Codes not handled above, such as those of --precision and --smart, belong to detection; no
    // value from it means that it does not know the code either.
    return DetectionOption(code, arg, detection).value_or(kExitUsage);
  }, operands);
  // Help was printed: kStopOk is a private signal between parser and command and must not leave as
  // the exit status.
  if (rc == kStopOk) return kExitOk;
  if (rc != kExitOk) return rc;
  // The flags add up as integers: none given makes 0, -c together with --auto makes 2, and both
  // are refused.
  if (haveVariant + haveScheme + automatic != 1)
    return UsageError(Tr("recode needs exactly one of -c VARIANT, -s NAME and --auto"),
                      command);
  if (operands.size() > 1)
    return UsageError(Tr("recode takes one file (or - for standard input)"),
                      command);
  if (output.empty()) return UsageError(Tr("-o needs a file name"), command);
  // A result shown on a terminal is written for it; files and pipes follow the setting.
  if (!haveTo && output == "-" && isatty(STDOUT_FILENO) && TerminalEncoding(to)) haveTo = true;
  if (automatic && haveWay)
    return UsageError(Tr("--through goes with -c or -s (--auto takes the way its repair found)"),
                      command);
  // A negative `smart` stands for neither option given.
  if (!automatic && detection.smart >= 0)
    return UsageError(Tr("--smart and --faithful go with --auto"),
                      command);
  const std::string path = operands.empty() ? "-" : operands[0];

  RecodeJob job;
  job.unfit = replace ? Unfit::Replace : Unfit::Refuse;
  job.mayReplace = true;
  // An empty chain read through a page is a repair of its own (Windows-1251 text read as
  // Windows-1252: its characters written back in Windows-1252 are the Windows-1251 bytes), as
  // detect --brief prints it.
  const bool throughOnly = haveVariant && haveWay && variantArg.find_first_not_of(' ') == std::string::npos;
  // With `throughOnly` the job's variant stays as constructed, and the page alone does the repair.
  if (!automatic && !throughOnly) {
    if (int r = ResolveChain(haveVariant ? &variantArg : nullptr, haveScheme ? &schemeArg : nullptr, job.variant,
                             command);
        r != kExitOk)
      return r;
  }
  // Optional, so that a run without --auto does not start the warm-up; it lives until the function
  // returns.
  std::optional<SearchWarmUp> warmUp;  // while the store and the file are read
  if (automatic) warmUp.emplace();
  if (!OpenStore()) return kExitFailed;
  Input input;
  if (!input.Open(path, kDetectionReadBytes)) return kExitFailed;
  SourceText source;
  // Empty input skips detection and the choice of encoding but not the output below, which is
  // still opened and handed to the job.
  if (input.head().empty()) {
    // Nothing in, nothing out, as iconv does.
    SayFileText(path, Tr(kMsgEmptyInput), true);
    job.unchanged = true;
  } else {
    if (automatic && LooksUtf16(input.head())) {
      SayFileText(path, Utf16Refusal(input.head()));
      return kExitFailed;
    }
    TakeSourceText(input, !bytesOnly, source);
    // The way from --through or its default; a repair found by --auto may replace it below.
    job.way = way;
    if (automatic) {
      const DetectOptions options = DetectionOptionsFromSettings(detection);
      const Detection run = RunDetection(source, options);
      const DetectOutcome outcome = OutcomeForAuto(run, options);
      const std::vector<Candidate>& list = run.list;
      // Checked before the list is used: further down, the front candidate is taken without a test
      // for an empty list.
      if (outcome == DetectOutcome::Hopeless) {
        SayFileText(path, Tr(kMsgCannotAutoRecode));
        return kExitFailed;
      }
      if (LeftUnchanged(outcome)) {
        job.unchanged = true;
        // Has to come before the note is put together: it is handed the job, whose
        // convertUnchanged decides whether the note says "written unchanged".
        const std::string encoding = PlanStandingOutput(haveTo ? &to : nullptr, source, outcome, input, job);
        std::string note = Tr(OutcomeNote(outcome));
        if (!job.convertUnchanged) note += Tr("; written unchanged");
        if (!encoding.empty()) note += "; " + encoding;
        note += BytesHint(source);
        SayFileText(path, note, true);
      } else {
        // The front of the list is the repair applied. Its way in replaces the default just where
        // it goes through a page.
        job.variant = list.front().variant;
        job.readAsListed = true;
        if (list.front().way.throughPage) job.way = list.front().way;
      }
    }
  }
  // Text left unchanged by detection had its output planned above, and empty input needs none; the
  // encoding and the letter settings matter to a chain alone.
  if (!job.unchanged) {
    SayTextSourceNote(path, source);
    if (int r = ChooseEncoding(haveTo ? &to : nullptr, source, job, command); r != kExitOk) return r;
    job.wAsVe = ReadIntSetting(kSectionParameters, "W as Ve", 0);
    job.noSj = ReadIntSetting(kSectionParameters, "No Sj", 0);
  }
  // Opened this late on purpose of order: the source has been read and judged, and the encoding
  // chosen, before the target is touched.
  OutputFile out;
  // Messages about "-" name it for what it is: "-" alone reads as standard input.
  const std::string outName = output == "-" ? Tr("standard output") : output;
  if (!out.Open(output, OutputFile::Mode::Replace, true)) {
    SayFileError(outName, out.error());
    return kExitFailed;
  }
  // Rewritten in place (its folder cannot be written), the file must not be the one being read.
  if (out.inPlace() && out.targetDevice() == input.file().dev && out.targetInode() == input.file().ino) {
    // Device and inode were compared instead of names, so another spelling of the path or a hard
    // link to the source is caught too. The output is already open here and has to be abandoned
    // before leaving.
    out.Abandon();
    SayFileText(outName, Tr("cannot be rewritten in place while it is read (its folder cannot be written); "
                             "nothing was written"));
    return kExitFailed;
  }
  // A JobFailure that tests true means the job failed; it carries its own path, since either the
  // source or the output can be at fault.
  if (JobFailure f = RunRecodeJob(input, source, job, out, outName)) {
    SayFileText(f.path, f.reason);
    return kExitFailed;
  }
  // Said after success alone, and as a note, so --quiet drops it and the exit status stays
  // kExitOk.
  if (out.otherLinks() > 0) SayFileText(outName, Tr(kMsgOtherLinks, {std::to_string(out.otherLinks())}), true);
  return kExitOk;
}
