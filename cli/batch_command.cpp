// `batch`: many files recoded whole into a folder, each under its own name (or each in place), along
// one chain or each repaired on its own (--auto), with a summary at the end.
//
// Every target is planned before any is written (batch_plan.h). A target is written to a temporary
// file beside it and only then takes the target's name, so a failed write never destroys what was
// there (not even a source that is its own target).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "cli/batch_plan.h"
#include "cli/batch_workers.h"
#include "cli/chain_option.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/detection_run.h"
#include "cli/input_text.h"
#include "cli/option_parsing.h"
#include "cli/quoted_name.h"
#include "cli/recode_job.h"
#include "cli/source_text.h"
#include "cli/standing_output.h"
#include "engine/threads/thread_pool.h"
#include "platform/file_io.h"
#include "settings/settings_store.h"

namespace {

// The numeric values matter: they index the counts in RunBatchCommand and cross the process
// boundary as plain ints, so a new fate needs a larger array and a wider range check there.
enum class Fate { Converted, LeftAlone, Failed };

// "[3/10] name" on a terminal, overwritten in place; messages start on a line of their own.
class Progress {
 public:
  explicit Progress(int total, bool shown = true) : total_(total), shown_(shown && isatty(STDERR_FILENO) == 1) {}
  void Step(int done, const std::string& path) {
    if (!shown_) return;
    std::fprintf(stderr, "\r\033[K[%d/%d] %s", done, total_, QuotedName(path).c_str());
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

struct BatchOptions {
  bool automatic = false;
  bool inPlace = false;
  std::string backupSuffix;  // --in-place=SUFFIX: the original kept under this name
  std::string variant;
  const Encoding* to = nullptr;
  DetectOptions detection;
  int wAsVe = 0, noSj = 0;
};

// The name the original of `path` is kept under: SUFFIX added to it, or, where SUFFIX holds "*",
// SUFFIX with each "*" standing for the file's name (in the file's folder, as sed -i does it).
std::string BackupName(const std::string& path, const std::string& suffix) {
  if (suffix.find('*') == std::string::npos) return path + suffix;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string name;
  for (char c : suffix) name += c == '*' ? base : std::string(1, c);
  return dir + name;
}

const char* const kLeftAlone = N_("; left alone");

// One source, as the plan says: read, detected or recoded, written. Messages go through `progress`.
Fate ConvertOne(const PlannedFile& plan, const BatchOptions& o, Progress& progress, FolderSyncs& folders) {
  const std::string& path = plan.source;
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
  if (plan.step == PlannedFile::Step::Failed) return fail(path, plan.message);
  if (plan.step == PlannedFile::Step::LeftAlone) return leftAlone(plan.message);
  Input input;
  progress.BeforeMessage();
  if (!input.OpenRegular(path, kDetectionReadBytes)) return input.notRegular() ? Fate::LeftAlone : Fate::Failed;
  RecodeJob job;
  job.variant = o.variant;
  job.wAsVe = o.wAsVe;
  job.noSj = o.noSj;
  SourceText source;
  if (input.head().empty()) {
    if (o.automatic) return leftAlone(Tr(kMsgEmptyInput) + Tr(kLeftAlone));
    // An empty file recodes to an empty file; in place there is nothing to write.
    if (o.inPlace) return leftAlone(Tr(kMsgEmptyInput) + Tr(kLeftAlone));
    job.unchanged = true;
  } else {
    if (o.automatic && LooksUtf16(input.head()))
      return leftAlone(Utf16Refusal(input.head()) + Tr(kLeftAlone));
    TakeSourceText(input, true, source);
    if (o.automatic) {
      const Detection run = RunDetection(source, o.detection);
      const DetectOutcome outcome = OutcomeForAuto(run, o.detection);
      const std::vector<Candidate>& list = run.list;
      if (outcome == DetectOutcome::Hopeless) return leftAlone(Tr(kMsgCannotAutoRecode) + Tr(kLeftAlone));
      if (LeftUnchanged(outcome)) {
        // With an encoding asked for, a correct text is written in it, as recode writes it.
        Encoding asked;
        std::string note = Tr(OutcomeNote(outcome));
        if (!OutputEncodingAsked(o.to, asked)) return leftAlone(note + Tr(kLeftAlone) + BytesHint(source));
        job.unchanged = true;
        const std::string encoding = PlanStandingOutput(o.to, source, outcome, input, job);
        if (!job.convertUnchanged && !encoding.empty())  // its encoding is not known
          return leftAlone(note + "; " + encoding + BytesHint(source));
        if (!job.convertUnchanged && o.inPlace)
          return leftAlone(note + Tr("; already in %1", {EncodingName(asked)}) + BytesHint(source));
        note += job.convertUnchanged ? "; " + encoding : Tr("; written unchanged");
        progress.BeforeMessage();
        SayFileText(path, note + BytesHint(source), true);
      } else {
        job.variant = list.front().variant;
        job.readAsListed = true;
        if (list.front().way.throughPage) job.way = list.front().way;
      }
    }
    if (!job.unchanged) {
      progress.BeforeMessage();
      SayTextSourceNote(path, source);
      if (ChooseEncoding(o.to, source, job, "batch") != kExitOk) return Fate::Failed;
    }
  }

  OutputFile out;
  if (!out.Open(plan.target, plan.replaces ? OutputFile::Mode::Replace : OutputFile::Mode::New, false))
    return fail(plan.target, SystemReason(out.error()));
  if (o.inPlace && !o.backupSuffix.empty()) out.KeepOldAs(BackupName(path, o.backupSuffix));
  out.SyncFolderLater(&folders);
  if (JobFailure f = RunRecodeJob(input, source, job, out, plan.target)) return fail(f.path, f.reason);
  progress.BeforeMessage();
  if (!plan.afterNote.empty()) SayFileText(path, plan.afterNote, true);
  if (out.otherLinks() > 0) SayFileText(plan.target, Tr(kMsgOtherLinks, {std::to_string(out.otherLinks())}), true);
  return Fate::Converted;
}

// Makes the folder and the folders above it that are missing, as mkdir -p does.
bool MakeFolder(const std::string& dir, int& error) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) {
    error = S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    return error == 0;
  }
  if (errno != ENOENT) {
    error = errno;
    return false;
  }
  const size_t slash = dir.find_last_not_of('/') == std::string::npos ? std::string::npos
                                                                       : dir.rfind('/', dir.find_last_not_of('/'));
  if (slash != std::string::npos && slash > 0 && !MakeFolder(dir.substr(0, slash), error)) return false;
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    error = errno;
    return false;
  }
  error = 0;
  return true;
}

}  // namespace

int RunBatchCommand(int argc, char** argv) {
  static const option longOptions[] = {{"variant", required_argument, nullptr, 'c'},
                                       {"scheme", required_argument, nullptr, 's'},
                                       {"auto", no_argument, nullptr, 'a'},
                                       {"dir", required_argument, nullptr, 'd'},
                                       {"in-place", optional_argument, nullptr, 'i'},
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
  Existing policy = Existing::Skip;
  Encoding to;
  BatchOptions o;
  DetectionArgs detection;
  std::vector<std::string> files;
  int rc = ParseOptions(argc, argv, "hqc:s:d:i::j:p:t:", longOptions, [&](int code, const char* arg) {
    switch (code) {
      case 'c': variantArg = arg; haveVariant = true; return kExitOk;
      case 's': schemeArg = arg; haveScheme = true; return kExitOk;
      case 'a': o.automatic = true; return kExitOk;
      case 'd': dir = arg; haveDir = true; return kExitOk;
      case 'i':
        o.inPlace = true;
        o.backupSuffix = arg ? arg : "";
        return kExitOk;
      case 'O': policy = Existing::Overwrite; ++modes; return kExitOk;
      case 'K': policy = Existing::Skip; ++modes; return kExitOk;
      case 'R': policy = Existing::Rename; ++modes; return kExitOk;
      case 'T': haveTo = true; return ParseToOption(arg, to, command);
      case 'j': return IntOption("--jobs", arg, 1, 1024, jobs);
      case 'h': return PrintUsage(command);
    }
    return DetectionOption(code, arg, detection).value_or(kExitUsage);
  }, files);
  if (rc == kStopOk) return kExitOk;
  if (rc != kExitOk) return rc;
  if (o.inPlace && haveDir)
    return UsageError(Tr("give either -d DIR or --in-place"), command);
  if (o.inPlace && modes > 0)
    return UsageError(Tr("--overwrite, --skip and --rename go with -d DIR, not with --in-place"),
                      command);
  if (o.inPlace && (o.backupSuffix.find('/') != std::string::npos && o.backupSuffix.find('*') == std::string::npos))
    return UsageError(Tr("a backup suffix without \"*\" cannot hold \"/\""),
                      command);
  if (!o.inPlace && (!haveDir || dir.empty()))
    return UsageError(Tr("batch needs the target folder: -d DIR (or --in-place)"),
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
  std::string folder;
  if (!o.inPlace) {
    // A missing folder is made, with the folders above it.
    int error = 0;
    if (!MakeFolder(dir, error)) {
      SayFileError(dir, error);
      return kExitFailed;
    }
    folder = dir.back() == '/' ? dir : dir + "/";
  }
  if (haveTo) o.to = &to;
  o.detection = DetectionOptionsFromSettings(detection);
  o.wAsVe = ReadIntSetting(kSectionParameters, "W as Ve", 0);
  o.noSj = ReadIntSetting(kSectionParameters, "No Sj", 0);
  const std::vector<PlannedFile> plan = PlanBatch(files, folder, policy);

  int counts[3] = {0, 0, 0};
  // The targets' folders are made lasting once, after all of them (not once for every file).
  FolderSyncs folders;
  {
    const int count = static_cast<int>(plan.size());
    Progress progress(count);
    const int workers = WorkersFor(count, jobs);
    // Working alone under a limit, the search keeps to it too.
    if (workers == 1 && jobs > 0) SetPoolThreadCount(jobs);
    bool done = false;
    if (workers > 1) {
      // Everything the workers need of the store is read before they start.
      StoredSchemes();
      done = RunOnWorkers(
          count, workers,
          [&](int i) {
            Progress silent(count, false);
            try {
              return static_cast<int>(ConvertOne(plan[static_cast<size_t>(i)], o, silent, folders));
            } catch (const std::bad_alloc&) {
              // Out of memory for this file: said with its name, and nothing of it was written.
              SayFileError(files[static_cast<size_t>(i)], ENOMEM);
              return static_cast<int>(Fate::Failed);
            }
          },
          [&](int i, int fate, const std::string& messages) {
            progress.BeforeMessage();
            std::fputs(messages.c_str(), stderr);
            ++counts[fate >= 0 && fate < 3 ? fate : 2];
            progress.Step(i + 1, files[static_cast<size_t>(i)]);
          });
    }
    for (size_t i = 0; !done && i < plan.size(); ++i) {
      progress.Step(static_cast<int>(i + 1), files[i]);
      ++counts[static_cast<int>(ConvertOne(plan[i], o, progress, folders))];
    }
  }
  folders.SyncAll();
  SayError(Tr("converted %1, left alone %2, failed %3",
              {std::to_string(counts[0]), std::to_string(counts[1]), std::to_string(counts[2])}));
  return counts[2] > 0 ? kExitFailed : kExitOk;
}
