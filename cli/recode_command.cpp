#include <cstdio>

#include "cli/chain_option.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/detection_run.h"
#include "cli/option_parsing.h"
#include "engine/recode_text.h"
#include "platform/codepage.h"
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
                                       {"bytes", no_argument, nullptr, 'B'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
  std::string variantArg, schemeArg, output;
  bool haveVariant = false, haveScheme = false, automatic = false, haveOutput = false, bytesOnly = false;
  DetectionArgs detection;
  std::vector<std::string> operands;
  int rc = ParseOptions(argc, argv, "hc:s:ao:p:t:", longOptions, [&](int code, const char* arg) {
    switch (code) {
      case 'c': variantArg = arg; haveVariant = true; return kExitOk;
      case 's': schemeArg = arg; haveScheme = true; return kExitOk;
      case 'a': automatic = true; return kExitOk;
      case 'o': output = arg; haveOutput = true; return kExitOk;
      case 'B': bytesOnly = true; return kExitOk;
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
  // UTF-8 text is repaired as characters and written back as UTF-8.
  std::string_view source = input->bytes();
  std::string fromUtf8;
  const bool utf8 = !bytesOnly && IsUtf8Cyrillic(source);
  if (utf8) {
    Say("the text is UTF-8: its characters are recoded and the result is written as UTF-8 (--bytes: its bytes)");
    fromUtf8 = Utf8ToCp1251(source);
    source = fromUtf8;
  }
  bool unchanged = false;
  if (automatic) {
    std::vector<DetectedVariant> list;
    const DetectOutcome outcome = RunDetection(source, DetectionOptionsFromSettings(detection), list);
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
    result = RecodeVariant(source, variant, ReadIntSetting(kSectionParameters, "W as Ve", 0),
                           ReadIntSetting(kSectionParameters, "No Sj", 0));
  if (utf8 && !unchanged) result.text = Cp1251ToUtf8(result.text);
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
