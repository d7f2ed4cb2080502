// `batch`: many files recoded whole into a folder, each under its own name, along one chain or each
// repaired on its own (--auto), with a summary at the end.
//
// A target is written to a temporary file beside it and only then takes the target's name, so a
// failed write never destroys what was there (not even a source that is its own target).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "cli/batch_workers.h"
#include "cli/chain_option.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/detection_run.h"
#include "cli/input_text.h"
#include "cli/option_parsing.h"
#include "cli/recode_job.h"
#include "cli/source_text.h"
#include "engine/thread_pool.h"
#include "platform/file_io.h"
#include "settings/settings_store.h"

namespace {

enum class Existing { Skip, Overwrite, Rename };
enum class Fate { Converted, LeftAlone, Failed };

// "[3/10] name" on a terminal, overwritten in place; messages start on a line of their own.
class Progress {
 public:
  explicit Progress(int total, bool shown = true) : total_(total), shown_(shown && isatty(STDERR_FILENO) == 1) {}
  void Step(int done, const std::string& path) {
    if (!shown_) return;
    std::fprintf(stderr, "\r\033[K[%d/%d] %s", done, total_, path.c_str());
    std::fflush(stderr);
    dirty_ = true;
  }
  void BeforeMessage() {
    if (dirty_) std::fputs("\r\033[K", stderr);
    dirty_ = false;
  }
  ~Progress() { BeforeMessage(); }

 private:
  int total_;
  bool shown_;
  bool dirty_ = false;
};

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// "name (2).txt" beside "name.txt".
std::string Numbered(const std::string& target, int n) {
  const size_t slash = target.rfind('/');
  size_t dot = target.rfind('.');
  if (dot == std::string::npos || dot <= slash + 1) dot = target.size();
  return target.substr(0, dot) + " (" + std::to_string(n) + ")" + target.substr(dot);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

struct BatchOptions {
  Existing mode = Existing::Skip;
  bool automatic = false;
  std::string variant;
  const Encoding* to = nullptr;
  DetectionOptions detection;
  int wAsVe = 0, noSj = 0;
  std::string folder;  // ends in '/'
};

// One source: read, detected or recoded, written. Messages go through `progress`.
Fate ConvertOne(const std::string& path, const BatchOptions& o, Progress& progress) {
  auto fail = [&](const std::string& file, const std::string& reason) {
    progress.BeforeMessage();
    SayFileText(file, reason);
    return Fate::Failed;
  };
  auto leftAlone = [&](const std::string& why) {
    progress.BeforeMessage();
    SayFileText(path, why, true);
    return Fate::LeftAlone;
  };
  Input input;
  progress.BeforeMessage();
  if (!input.OpenRegular(path, kDetectionReadBytes)) return Fate::Failed;
  RecodeJob job;
  job.variant = o.variant;
  job.wAsVe = o.wAsVe;
  job.noSj = o.noSj;
  SourceText source;
  if (input.head().empty()) {
    if (o.automatic) return leftAlone(Tr(kMsgEmptyInput) + Tr("; left alone"));
    job.unchanged = true;  // an empty file recodes to an empty file
  } else {
    if (o.automatic && LooksUtf16(input.head()))
      return leftAlone(Utf16Refusal() + Tr("; left alone"));
    TakeSourceText(input, true, source);
    if (o.automatic) {
      std::vector<DetectedVariant> list;
      const DetectOutcome outcome = OutcomeForAuto(RunDetection(source, o.detection, list), o.detection);
      if (outcome == DetectOutcome::Hopeless)
        return leftAlone(Tr(kMsgCannotAutoRecode) + Tr("; left alone"));
      if (LeftUnchanged(outcome))
        return leftAlone(Tr(OutcomeNote(outcome)) + Tr("; left alone") +
                         BytesHint(source));
      job.variant = list.front().variant;
      job.readAsListed = true;
      if (list.front().way.throughPage) job.way = list.front().way;
    }
    progress.BeforeMessage();
    SayTextSourceNote(path, source);
    if (ChooseEncoding(o.to, source, job, "batch") != kExitOk) return Fate::Failed;
  }

  std::string target = o.folder + BaseName(path);
  OutputFile out;
  if (o.mode == Existing::Overwrite) {
    if (!out.Open(target, OutputFile::Mode::Replace, false)) return fail(target, SystemReason(out.error()));
  } else {
    if (Exists(target)) {
      if (o.mode == Existing::Skip)
        return leftAlone(Tr("%1 exists: skipped (--overwrite replaces it, --rename writes beside it)",
                            {target}));
      std::string other;
      for (int n = 1; n < 10000 && other.empty(); ++n)
        if (!Exists(Numbered(target, n))) other = Numbered(target, n);
      if (other.empty()) return fail(target, SystemReason(EEXIST));
      target = other;
    }
    if (!out.Open(target, OutputFile::Mode::New, false)) return fail(target, SystemReason(out.error()));
  }
  if (JobFailure f = RunRecodeJob(input, source, job, out, target)) return fail(f.path, f.reason);
  if (target != o.folder + BaseName(path)) {
    progress.BeforeMessage();
    SayFileText(o.folder + BaseName(path), Tr("exists; written as %1", {target}), true);
  }
  return Fate::Converted;
}

}  // namespace

int RunBatchCommand(int argc, char** argv) {
  static const option longOptions[] = {{"variant", required_argument, nullptr, 'c'},
                                       {"scheme", required_argument, nullptr, 's'},
                                       {"auto", no_argument, nullptr, 'a'},
                                       {"dir", required_argument, nullptr, 'd'},
                                       {"overwrite", no_argument, nullptr, 'O'},
                                       {"skip", no_argument, nullptr, 'K'},
                                       {"rename", no_argument, nullptr, 'R'},
                                       {"to", required_argument, nullptr, 'T'},
                                       {"jobs", required_argument, nullptr, 'j'},
                                       {"precision", required_argument, nullptr, 'p'},
                                       {"total-show", required_argument, nullptr, 't'},
                                       {"smart", no_argument, nullptr, 'S'},
                                       {"faithful", no_argument, nullptr, 'F'},
                                       {"quiet", no_argument, nullptr, 'q'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
  const char* command = argv[0];
  std::string variantArg, schemeArg, dir;
  bool haveVariant = false, haveScheme = false, haveDir = false, haveTo = false;
  int modes = 0, jobs = 0;
  Encoding to;
  BatchOptions o;
  DetectionArgs detection;
  std::vector<std::string> files;
  int rc = ParseOptions(argc, argv, "hqc:s:d:j:p:t:", longOptions, [&](int code, const char* arg) {
    switch (code) {
      case 'c': variantArg = arg; haveVariant = true; return kExitOk;
      case 's': schemeArg = arg; haveScheme = true; return kExitOk;
      case 'a': o.automatic = true; return kExitOk;
      case 'd': dir = arg; haveDir = true; return kExitOk;
      case 'O': o.mode = Existing::Overwrite; ++modes; return kExitOk;
      case 'K': o.mode = Existing::Skip; ++modes; return kExitOk;
      case 'R': o.mode = Existing::Rename; ++modes; return kExitOk;
      case 'T': haveTo = true; return ParseToOption(arg, to, command);
      case 'j': return IntOption("--jobs", arg, 1, 1024, jobs);
      case 'h': return PrintUsage(command);
    }
    return DetectionOption(code, arg, detection).value_or(kExitUsage);
  }, files);
  if (rc == kStopOk) return kExitOk;
  if (rc != kExitOk) return rc;
  if (!haveDir || dir.empty())
    return UsageError(Tr("batch needs the target folder: -d DIR"),
                      command);
  if (modes > 1)
    return UsageError(Tr("give at most one of --overwrite, --skip and --rename"),
                      command);
  if (files.empty()) return UsageError(Tr("batch needs at least one file"), command);
  if (haveVariant + haveScheme + o.automatic != 1)
    return UsageError(Tr("batch needs exactly one of -c VARIANT, -s NAME and --auto"),
                      command);
  if (!o.automatic && detection.smart >= 0)
    return UsageError(Tr("--smart and --faithful go with --auto"),
                      command);

  if (!o.automatic) {
    if (int r = ResolveChain(haveVariant ? &variantArg : nullptr, haveScheme ? &schemeArg : nullptr, o.variant,
                             command);
        r != kExitOk)
      return r;
  }
  if (!OpenStore()) return kExitFailed;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) {
    SayFileError(dir, errno);
    return kExitFailed;
  }
  if (!S_ISDIR(st.st_mode)) {
    SayFileError(dir, ENOTDIR);
    return kExitFailed;
  }
  if (haveTo) o.to = &to;
  o.detection = DetectionOptionsFromSettings(detection);
  o.wAsVe = ReadIntSetting(kSectionParameters, "W as Ve", 0);
  o.noSj = ReadIntSetting(kSectionParameters, "No Sj", 0);
  o.folder = dir.back() == '/' ? dir : dir + "/";

  int counts[3] = {0, 0, 0};
  {
    const int count = static_cast<int>(files.size());
    Progress progress(count);
    const int workers = WorkersFor(count, jobs);
    // Working alone under a limit, the search keeps to it too.
    if (workers == 1 && jobs > 0) SetPoolThreadCount(jobs);
    bool done = false;
    if (workers > 1) {
      // Everything the workers need of the store is read before they start.
      LoadStoredSchemes();
      done = RunInWorkers(
          count, workers,
          [&](int i) {
            Progress silent(count, false);
            return static_cast<int>(ConvertOne(files[static_cast<size_t>(i)], o, silent));
          },
          [&](int i, int fate, const std::string& messages) {
            progress.BeforeMessage();
            std::fputs(messages.c_str(), stderr);
            if (fate == static_cast<int>(Fate::Failed) && messages.empty())
              SayFileText(files[static_cast<size_t>(i)], Tr("not done: its worker process ended"));
            ++counts[fate >= 0 && fate < 3 ? fate : 2];
            progress.Step(i + 1, files[static_cast<size_t>(i)]);
          },
          static_cast<int>(Fate::Failed));
    }
    for (size_t i = 0; !done && i < files.size(); ++i) {
      progress.Step(static_cast<int>(i + 1), files[i]);
      ++counts[static_cast<int>(ConvertOne(files[i], o, progress))];
    }
  }
  SayError(Tr("converted %1, left alone %2, failed %3",
              {std::to_string(counts[0]), std::to_string(counts[1]), std::to_string(counts[2])}));
  return counts[2] > 0 ? kExitFailed : kExitOk;
}
