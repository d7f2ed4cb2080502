// `detect`: the recoding variants of a text, best first, as tab-separated lines, JSON or one word.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/detection_run.h"
#include "cli/input_text.h"
#include "cli/json_writer.h"
#include "cli/option_parsing.h"
#include "cli/source_text.h"
#include "cli/terminal_text.h"
#include "engine/accurate/search.h"
#include "engine/threads/thread_pool.h"
#include "engine/pages/unicode_pages.h"
#include "engine/pages/utf8.h"
#include "platform/codepage.h"

namespace {

// Lines is the format when neither --json nor --brief is given.
enum class Format { Lines, Json, Brief };

// Two spaces go between names and no tab, so the whole chain stays one field of the tab-separated
// line.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : "  ") + n;
  return out;
}

// The page a line read a text source's characters through; "" for a byte source.
std::string WayName(const Candidate& v) { return WayPagesName(v.way); }

// The codes as recode -c takes them; a text read through another page than Windows-1251 adds the
// page, as recode --through takes it.
std::string BriefLine(const Candidate& v) {
  const bool otherWay = v.way.throughPage && (v.way.page != CodePage::Win1251 || !v.way.steps.empty());
  return v.variant + (otherWay ? std::string("\t") + WayPagesName(v.way) : std::string()) + "\n";
}

// "2 lost letters given back, 1 unknown (U+FFFD)".
std::string LostNote(const LostLetters& lost) {
  std::string note = std::to_string(lost.guessed) + (lost.guessed == 1 ? " lost letter" : " lost letters") + " given back";
  if (lost.unknown > 0) note += ", " + std::to_string(lost.unknown) + " unknown (U+FFFD)";
  return note;
}

// Variant string, filter names, score, sample; for a text source also the page it was read through.
std::string TextLines(const std::vector<Candidate>& list) {
  std::string out;
  for (const Candidate& v : list) {
    out += v.variant + "\t" + JoinNames(v.names) + "\t" + FormatNumber(v.score, std::chars_format::fixed, 4) + "\t" +
           Utf8ToTerminal(v.text);
    if (v.way.throughPage) out += "\t" + WayName(v);
    if (v.lost.guessed + v.lost.unknown > 0) out += "\t" + LostNote(v.lost);
    out += "\n";
  }
  return out;
}

std::string Json(const std::vector<Candidate>& list, bool smart, DetectOutcome outcome) {
  std::string out = std::string("{\"mode\": \"") + (smart ? "smart" : "faithful") + "\", ";
  if (smart)
    out += std::string("\"readsAsRussian\": ") + (outcome == DetectOutcome::CorrectAsItStands ? "true" : "false") +
           ", ";
  out += std::string("\"verdict\": \"") + OutcomeName(outcome) + "\", ";
  out += "\"variants\": [";
  for (size_t i = 0; i < list.size(); ++i) {
    const Candidate& v = list[i];
    out += i ? ",\n  " : "\n  ";
    out += "{\"variant\": " + JsonString(v.variant) + ", \"chain\": [";
    for (size_t k = 0; k < v.names.size(); ++k) out += (k ? ", " : "") + JsonString(v.names[k]);
    out += "], \"score\": " + JsonNumber(v.score);
    if (v.way.throughPage) out += ", \"way\": " + JsonString(WayName(v));
    if (v.lost.guessed + v.lost.unknown > 0)
      out += ", \"lettersGuessed\": " + std::to_string(v.lost.guessed) +
             ", \"lettersUnknown\": " + std::to_string(v.lost.unknown);
    if (v.hasAccurate)
      out += ", \"smart\": {\"knownShare\": " + JsonNumber(v.accurate.knownShare) +
             ", \"ngram\": " + JsonNumber(v.accurate.ngram) + "}";
    out += ", \"sample\": " + JsonString(v.text) + "}";
  }
  out += list.empty() ? "]}\n" : "\n]}\n";
  return out;
}

int Write(const std::string& text) { return WriteOut(text); }

// Whether the search is likely to run on a source of these bytes (`text`: taken as UTF-8 text), so
// that its chains are worth making ahead: bytes with any above ASCII, or a text that is not Russian
// as it stands. Correct Russian text is mostly settled without a search; UTF-8 of Russian read as
// Windows-1251 (and saved as UTF-8) is half "Р" and "С", which correct text writes only as capitals.
// Only the time of the run depends on it.
bool SearchLikely(std::string_view bytes, bool text) {
  if (!HasNonAscii(bytes)) return false;
  if (!text) return true;
  std::size_t cyrillic = 0, leads = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]), next = static_cast<unsigned char>(bytes[i + 1]);
    if (lead != 0xD0 && lead != 0xD1) continue;
    ++cyrillic;
    leads += lead == 0xD0 && (next == 0xA0 || next == 0xA1);  // "Р", "С"
    ++i;
  }
  return cyrillic == 0 || 4 * leads >= cyrillic;
}

}  // namespace

int RunDetectCommand(int argc, char** argv) {
  static const option longOptions[] = {{"json", no_argument, nullptr, 'j'},
                                       {"brief", no_argument, nullptr, 'b'},
                                       {"precision", required_argument, nullptr, 'p'},
                                       {"total-show", required_argument, nullptr, 't'},
                                       {"smart", no_argument, nullptr, 'S'},
                                       {"faithful", no_argument, nullptr, 'F'},
                                       {"bytes", no_argument, nullptr, 'B'},
                                       {"quiet", no_argument, nullptr, 'q'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
  Format format = Format::Lines;
  int formats = 0;
  bool bytesOnly = false;
  DetectionArgs detection;
  std::vector<std::string> operands;
  int rc = ParseOptions(argc, argv, "hjbqp:t:", longOptions, [&](int code, const char* arg) {
    switch (code) {
      case 'j': format = Format::Json; ++formats; return kExitOk;
      case 'b': format = Format::Brief; ++formats; return kExitOk;
      case 'B': bytesOnly = true; return kExitOk;
      case 'h': return PrintUsage(argv[0]);
    }
    return DetectionOption(code, arg, detection).value_or(kExitUsage);
  }, operands);
  if (rc == kStopOk) return kExitOk;
  if (rc != kExitOk) return rc;
  if (formats > 1) return UsageError(Tr("give either --json or --brief"), argv[0]);
  if (operands.size() > 1)
    return UsageError(Tr("detect takes one file (or - for standard input)"),
                      argv[0]);
  const std::string path = operands.empty() ? "-" : operands[0];

  SetFileBeingRead(path);
  if (!OpenStore()) return kExitFailed;
  Input input;
  if (!input.Open(path, kDetectionReadBytes)) return kExitFailed;
  const DetectOptions options = DetectionOptionsFromSettings(detection);
  if (input.head().empty()) {
    SayFileText(path, Tr(kMsgEmptyInput), true);
    if (format == Format::Brief) return Write("unchanged\n");
    return format == Format::Json ? Write(Json({}, options.accurate, DetectOutcome::NothingToRepair)) : kExitOk;
  }
  if (LooksUtf16(input.head())) {
    SayFileText(path, Utf16Refusal(input.head()));
    // Scripts reading JSON get JSON: a verdict of its own, naming the form, and no variants.
    if (format == Format::Json)
      Write(std::string("{\"mode\": \"") + (options.accurate ? "smart" : "faithful") +
            "\", \"verdict\": \"unsupported\", \"encoding\": " + JsonString(WideUnicodeForm(input.head())) +
            ", \"variants\": []}\n");
    return kExitFailed;
  }
  SourceText source;
  TakeSourceText(input, !bytesOnly, source);
  // The warm-up main() started, unless TellDetectWarmUp has told it already.
  SearchWarmUp::MakeChains(options.accurate &&
                           SearchLikely(source.utf8 ? std::string_view(source.text) : std::string_view(*source.bytes),
                                        source.utf8));
  const Detection run = RunDetection(source, options);
  const DetectOutcome outcome = run.outcome;
  const std::vector<Candidate>& list = run.list;
  if (outcome == DetectOutcome::Hopeless) SayFileText(path, Tr(kMsgCannotAutoRecode));
  else if (LeftUnchanged(outcome))
    SayFileText(path, Tr(OutcomeNote(outcome)) + BytesHint(source), true);

  switch (format) {
    case Format::Json: {
      const int w = Write(Json(list, options.accurate, outcome));
      return outcome == DetectOutcome::Hopeless ? kExitFailed : w;
    }
    case Format::Brief:
      if (outcome == DetectOutcome::Hopeless) return kExitFailed;
      return Write(outcome == DetectOutcome::Repaired ? BriefLine(list.front()) : "unchanged\n");
    case Format::Lines:
      if (outcome == DetectOutcome::Hopeless) return kExitFailed;
      return Write(TextLines(list));
  }
  return kExitOk;
}

void TellDetectWarmUp(int argc, char** argv) {
  // The file operand as detect's options leave it (a mistaken guess only costs time).
  std::string path;
  bool bytesOnly = false, faithful = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      if (i + 1 < argc) path = argv[i + 1];
      break;
    }
    if (a == "-p" || a == "-t" || a == "--precision" || a == "--total-show") {
      ++i;
      continue;
    }
    if (a == "--bytes") bytesOnly = true;
    if (a == "--faithful") faithful = true;
    if (a.size() > 1 && a[0] == '-') continue;
    path = a;
  }
  // Only a regular file is peeked at: reading anything else (standard input, a pipe, a device) would
  // take what detect is to read. The source itself is read later, as always.
  if (faithful) {
    SearchWarmUp::MakeChains(false);
    return;
  }
  if (path.empty() || path == "-") return;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  char head[4096];
  ssize_t got = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = pread(fd, head, sizeof head, 0);
  close(fd);
  if (got < 0) return;
  std::string_view bytes(head, static_cast<size_t>(got));
  // A sequence cut at the end of what was read is no sign against UTF-8.
  size_t end = bytes.size();
  for (size_t back = 1; back <= 3 && back <= end; ++back) {
    const auto b = static_cast<unsigned char>(bytes[end - back]);
    if (b < 0x80) break;
    if (b >= 0xC0) {
      end -= back;
      break;
    }
  }
  const bool text = !bytesOnly && IsValidUtf8(bytes.substr(0, end));
  SearchWarmUp::MakeChains(SearchLikely(bytes, text));
}
