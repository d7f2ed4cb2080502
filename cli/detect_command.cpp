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

std::string Json(const std::vector<DetectedVariant>& list, bool smart, bool readsAsRussian) {
  std::string out = std::string("{\"mode\": \"") + (smart ? "smart" : "faithful") + "\", ";
  if (smart) out += std::string("\"readsAsRussian\": ") + (readsAsRussian ? "true" : "false") + ", ";
  out += "\"variants\": [";
  for (size_t i = 0; i < list.size(); ++i) {
    const DetectedVariant& v = list[i];
    out += i ? ",\n  " : "\n  ";
    out += "{\"variant\": " + JsonString(v.variant) + ", \"chain\": [";
    for (size_t k = 0; k < v.names.size(); ++k) out += (k ? ", " : "") + JsonString(v.names[k]);
    out += "], \"score\": " + JsonNumber(v.score);
    if (v.hasSmart)
      out += ", \"smart\": {\"knownShare\": " + JsonNumber(v.smart.knownShare) +
             ", \"ngram\": " + JsonNumber(v.smart.ngram) + "}";
    out += ", \"sample\": " + JsonString(Cp1251ToUtf8(v.sample)) + "}";
  }
  out += list.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace

int RunDetectCommand(int argc, char** argv) {
  static const option longOptions[] = {{"json", no_argument, nullptr, 'j'},
                                       {"precision", required_argument, nullptr, 'p'},
                                       {"total-show", required_argument, nullptr, 't'},
                                       {"smart", no_argument, nullptr, 'S'},
                                       {"faithful", no_argument, nullptr, 'F'},
                                       {"bytes", no_argument, nullptr, 'B'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
  bool json = false, bytesOnly = false;
  DetectionArgs detection;
  std::vector<std::string> operands;
  int rc = ParseOptions(argc, argv, "hjp:t:", longOptions, [&](int code, const char* arg) {
    switch (code) {
      case 'j': json = true; return kExitOk;
      case 'B': bytesOnly = true; return kExitOk;
      case 'h': std::fputs(UsageText(), stdout); return kStopOk;
    }
    return DetectionOption(code, arg, detection).value_or(kExitUsage);
  }, operands);
  if (rc == kStopOk) return kExitOk;
  if (rc != kExitOk) return rc;
  if (operands.size() > 1) return UsageError("detect takes one file (or - for standard input)");
  const std::string path = operands.empty() ? "-" : operands[0];

  if (!OpenStore()) return kExitFailed;
  auto input = ReadInput(path);
  if (!input) return kExitFailed;
  std::string_view source = input->bytes();
  std::string fromUtf8;
  if (!bytesOnly && IsUtf8Cyrillic(source)) {
    Say("the text is UTF-8: its characters are what is recoded (--bytes: its bytes)");
    fromUtf8 = Utf8ToCp1251(source);
    source = fromUtf8;
  }
  std::vector<DetectedVariant> list;
  const DetectionOptions options = DetectionOptionsFromSettings(detection);
  const DetectOutcome outcome = RunDetection(source, options, list);
  if (outcome == DetectOutcome::ReadsAsRussian) {
    Say(kNoteReadsAsRussian);
    if (json) WriteStdout(Json(list, options.smart, true));
    return kExitOk;
  }
  if (outcome != DetectOutcome::Listed) {
    SayCp1251(Text(kMsgCannotAutoRecode));
    if (json) WriteStdout(Json(list, options.smart, false));
    return kExitFailed;
  }
  if (!WriteStdout(json ? Json(list, options.smart, false) : TextLines(list))) {
    Say("cannot write to standard output");
    return kExitFailed;
  }
  return kExitOk;
}
