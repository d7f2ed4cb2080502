#include <cstdio>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/detection_run.h"
#include "cli/json_writer.h"
#include "cli/option_parsing.h"
#include "cli/terminal_text.h"
#include "platform/codepage.h"

namespace {

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : "  ") + n;
  return out;
}

std::string TextLines(const std::vector<DetectedVariant>& list) {
  std::string out;
  for (const DetectedVariant& v : list) {
    char score[32];
    std::snprintf(score, sizeof score, "%.4f", v.score);
    out += v.variant + "\t" + JoinNames(v.names) + "\t" + score + "\t" + ToTerminal(v.sample) + "\n";
  }
  return out;
}

std::string Json(const std::vector<DetectedVariant>& list) {
  std::string out = "{\"variants\": [";
  for (size_t i = 0; i < list.size(); ++i) {
    const DetectedVariant& v = list[i];
    out += i ? ",\n  " : "\n  ";
    out += "{\"variant\": " + JsonString(v.variant) + ", \"chain\": [";
    for (size_t k = 0; k < v.names.size(); ++k) out += (k ? ", " : "") + JsonString(v.names[k]);
    out += "], \"score\": " + JsonNumber(v.score) + ", \"sample\": " + JsonString(Cp1251ToUtf8(v.sample)) + "}";
  }
  out += list.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace

int RunDetectCommand(int argc, char** argv) {
  static const option longOptions[] = {{"json", no_argument, nullptr, 'j'},
                                       {"precision", required_argument, nullptr, 'p'},
                                       {"total-show", required_argument, nullptr, 't'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
  bool json = false;
  int precision = -1, totalShow = -1;
  std::vector<std::string> operands;
  int rc = ParseOptions(argc, argv, "hjp:t:", longOptions, [&](int code, const char* arg) {
    switch (code) {
      case 'j': json = true; return kExitOk;
      case 'p': return IntOption("--precision", arg, 0, 9, precision);
      case 't': return IntOption("--total-show", arg, 1, 999, totalShow);
      case 'h': std::fputs(UsageText(), stdout); return kStopOk;
    }
    return kExitUsage;
  }, operands);
  if (rc == kStopOk) return kExitOk;
  if (rc != kExitOk) return rc;
  if (operands.size() > 1) return UsageError("detect takes one file (or - for standard input)");
  const std::string path = operands.empty() ? "-" : operands[0];

  if (!OpenStore()) return kExitFailed;
  auto input = ReadInput(path);
  if (!input) {
    SayCp1251(Text(kMsgErrorReadingFile));
    return kExitFailed;
  }
  std::vector<DetectedVariant> list;
  const DetectOutcome outcome =
      RunDetection(input->bytes(), DetectionOptionsFromSettings(precision, totalShow), list);
  if (outcome != DetectOutcome::Listed) {
    SayCp1251(Text(kMsgCannotAutoRecode));
    if (json) WriteStdout(Json(list));
    return kExitFailed;
  }
  if (!WriteStdout(json ? Json(list) : TextLines(list))) {
    Say("cannot write to standard output");
    return kExitFailed;
  }
  return kExitOk;
}
