#include <cstdio>

#include "cli/chain_option.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/detection_run.h"
#include "cli/option_parsing.h"
#include "engine/recode_text.h"
#include "platform/file_io.h"
#include "settings/settings_store.h"

int RunRecodeCommand(int argc, char** argv) {
  static const option longOptions[] = {{"variant", required_argument, nullptr, 'c'},
                                       {"scheme", required_argument, nullptr, 's'},
                                       {"auto", no_argument, nullptr, 'a'},
                                       {"output", required_argument, nullptr, 'o'},
                                       {"precision", required_argument, nullptr, 'p'},
                                       {"total-show", required_argument, nullptr, 't'},
                                       {"smart", no_argument, nullptr, 'S'},
                                       {"faithful", no_argument, nullptr, 'F'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
  std::string variantArg, schemeArg, output;
  bool haveVariant = false, haveScheme = false, automatic = false, haveOutput = false;
  DetectionArgs detection;
  std::vector<std::string> operands;
  int rc = ParseOptions(argc, argv, "hc:s:ao:p:t:", longOptions, [&](int code, const char* arg) {
    switch (code) {
      case 'c': variantArg = arg; haveVariant = true; return kExitOk;
      case 's': schemeArg = arg; haveScheme = true; return kExitOk;
      case 'a': automatic = true; return kExitOk;
      case 'o': output = arg; haveOutput = true; return kExitOk;
      case 'h': std::fputs(UsageText(), stdout); return kStopOk;
    }
    return DetectionOption(code, arg, detection).value_or(kExitUsage);
  }, operands);
  if (rc == kStopOk) return kExitOk;
  if (rc != kExitOk) return rc;
  if (haveVariant + haveScheme + automatic != 1)
    return UsageError("recode needs exactly one of -c VARIANT, -s NAME and --auto");
  if (operands.size() > 1) return UsageError("recode takes one file (or - for standard input)");
  if (haveOutput && output.empty()) return UsageError("-o needs a file name");
  const std::string path = operands.empty() ? "-" : operands[0];

  std::string variant;
  if (!automatic) {
    if (int r = ResolveChain(haveVariant ? &variantArg : nullptr, haveScheme ? &schemeArg : nullptr, variant);
        r != kExitOk)
      return r;
  }
  if (!OpenStore()) return kExitFailed;
  auto input = ReadInput(path);
  if (!input) return kExitFailed;
  bool unchanged = false;
  if (automatic) {
    std::vector<DetectedVariant> list;
    const DetectOutcome outcome =
        RunDetection(input->bytes(), DetectionOptionsFromSettings(detection), list);
    if (outcome == DetectOutcome::ReadsAsRussian) {
      Say(std::string(kNoteReadsAsRussian) + "; written unchanged");
      unchanged = true;
    } else if (outcome != DetectOutcome::Listed) {
      SayCp1251(Text(kMsgCannotAutoRecode));
      return kExitFailed;
    } else {
      variant = list.front().variant;
    }
  } else if (detection.smart >= 0) {
    return UsageError("--smart and --faithful go with --auto");
  }

  RecodeResult result;
  if (unchanged)
    result.text.assign(input->bytes());
  else
    result = RecodeVariant(input->bytes(), variant, ReadIntSetting(kSectionParameters, "W as Ve", 0),
                           ReadIntSetting(kSectionParameters, "No Sj", 0));
  input.reset();  // the source may be its own output
  if (!result.complete) {
    Say("the recoding stopped early (out of memory); nothing was written");
    return kExitFailed;
  }
  if (!haveOutput) {
    if (!WriteStdout(result.text)) {
      Say("cannot write to standard output");
      return kExitFailed;
    }
    return kExitOk;
  }
  if (WriteFileReplacing(output, result.text) != WriteResult::Ok) {
    SayWithPath(kMsgCantWriteFile, output);
    return kExitFailed;
  }
  return kExitOk;
}
