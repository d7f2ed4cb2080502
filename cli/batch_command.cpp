// `batch`: many files recoded whole along one chain into a folder, each under its own name.
//
// A target is written to a temporary file beside it and only then takes the target's name, so a
// failed write never destroys what was there (not even a source that is its own target).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "cli/chain_option.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/option_parsing.h"
#include "engine/recode_text.h"
#include "platform/file_io.h"
#include "settings/settings_store.h"

namespace {

enum class Existing { Skip, Overwrite, Rename };

// "[3/10] name" on a terminal, overwritten in place; messages start on a line of their own.
class Progress {
 public:
  explicit Progress(int total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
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

// Writes one target; false on failure. `note` receives what the user should know of a skip/rename.
bool WriteTarget(const std::string& target, const std::string& data, Existing mode, std::string& note) {
  if (mode == Existing::Overwrite) return WriteFileReplacing(target, data) == WriteResult::Ok;
  bool existed = false;
  WriteResult r = WriteFileNew(target, data, &existed);
  if (!existed) return r == WriteResult::Ok;
  if (mode == Existing::Skip) {
    note = "skipped " + target + ": it exists (use --overwrite or --rename)";
    return true;
  }
  for (int n = 1; n < 10000; ++n) {
    const std::string other = Numbered(target, n);
    r = WriteFileNew(other, data, &existed);
    if (!existed) {
      if (r == WriteResult::Ok) note = target + " exists; written as " + other;
      return r == WriteResult::Ok;
    }
  }
  return false;
}

}  // namespace

int RunBatchCommand(int argc, char** argv) {
  static const option longOptions[] = {{"variant", required_argument, nullptr, 'c'},
                                       {"scheme", required_argument, nullptr, 's'},
                                       {"dir", required_argument, nullptr, 'd'},
                                       {"overwrite", no_argument, nullptr, 'O'},
                                       {"skip", no_argument, nullptr, 'S'},
                                       {"rename", no_argument, nullptr, 'R'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
  std::string variantArg, schemeArg, dir;
  bool haveVariant = false, haveScheme = false, haveDir = false;
  int modes = 0;
  Existing mode = Existing::Skip;
  std::vector<std::string> files;
  int rc = ParseOptions(argc, argv, "hc:s:d:", longOptions, [&](int code, const char* arg) {
    switch (code) {
      case 'c': variantArg = arg; haveVariant = true; return kExitOk;
      case 's': schemeArg = arg; haveScheme = true; return kExitOk;
      case 'd': dir = arg; haveDir = true; return kExitOk;
      case 'O': mode = Existing::Overwrite; ++modes; return kExitOk;
      case 'S': mode = Existing::Skip; ++modes; return kExitOk;
      case 'R': mode = Existing::Rename; ++modes; return kExitOk;
      case 'h': std::fputs(UsageText(), stdout); return kStopOk;
    }
    return kExitUsage;
  }, files);
  if (rc == kStopOk) return kExitOk;
  if (rc != kExitOk) return rc;
  if (!haveDir || dir.empty()) return UsageError("batch needs the target folder: -d DIR");
  if (modes > 1) return UsageError("give at most one of --overwrite, --skip and --rename");
  if (files.empty()) return UsageError("batch needs at least one file");

  std::string variant;
  if (int r = ResolveChain(haveVariant ? &variantArg : nullptr, haveScheme ? &schemeArg : nullptr, variant);
      r != kExitOk)
    return r;
  if (!OpenStore()) return kExitFailed;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Say("the target folder " + dir + " does not exist");
    return kExitFailed;
  }
  const int wAsVe = ReadIntSetting(kSectionParameters, "W as Ve", 0);
  const int noSj = ReadIntSetting(kSectionParameters, "No Sj", 0);
  const std::string folder = dir.back() == '/' ? dir : dir + "/";

  bool failed = false;
  Progress progress(static_cast<int>(files.size()));
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i];
    progress.Step(static_cast<int>(i + 1), path);
    RecodeResult result;
    {
      // The source is closed before its target is written, which may be the source itself.
      MappedFile source(path);
      if (!source.ok() || source.bytes().empty()) {
        progress.BeforeMessage();
        SayWithPath(kMsgCantOpenFile, path);
        failed = true;
        continue;
      }
      result = RecodeVariant(source.bytes(), variant, wAsVe, noSj);
    }
    const std::string target = folder + BaseName(path);
    std::string note;
    if (!result.complete || !WriteTarget(target, result.text, mode, note)) {
      progress.BeforeMessage();
      SayWithPath(kMsgCantWriteFile, target);
      failed = true;
      continue;
    }
    if (!note.empty()) {
      progress.BeforeMessage();
      Say(note);
    }
  }
  return failed ? kExitFailed : kExitOk;
}
