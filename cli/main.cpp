// veltrix-cli: the recoding engine and the stores from a terminal or a script.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/input_text.h"
#include "cli/terminal_text.h"
#include "engine/engine_messages.h"
#include "engine/accurate/search.h"
#include "engine/threads/thread_pool.h"
#include "settings/settings_store.h"

namespace {

// The command line reads the settings of the desktop program it comes with: its own file name
// without "-cli" ("veltrix-cli" -> "veltrix" -> profile "veltrix.INI"); under any other name, those
// of "veltrix".
std::string DesktopProgramOf(const std::string& argv0) {
  std::string base = argv0.substr(argv0.rfind('/') + 1);
  const std::string suffix = "-cli";
  if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
    return base.substr(0, base.size() - suffix.size());
  return "veltrix";
}

// The engine's texts are English; shown from the catalogue.
constexpr const char* kEngineTexts[] = {N_("Error in memory allocate")};
void ShowEngineText(const std::string& english) {
  for (const char* text : kEngineTexts)
    if (english == text) return SayError(_(text));
  SayCp1251(english);
}

#ifndef VELTRIX_VERSION
#define VELTRIX_VERSION "1.5"
#endif

constexpr const char* kVersionText = "veltrix-cli (Skarven II) " VELTRIX_VERSION "\n"
                                     "Copyright (c) Tarnwick Labs\n"
                                     "License MIT: <https://opensource.org/licenses/MIT>.\n"
                                     "This is free software: you are free to change and redistribute it.\n"
                                     "There is NO WARRANTY, to the extent permitted by law.\n";

// Options before the command, which every command shares.
bool GlobalOption(const std::string& a) {
  if (a == "-q" || a == "--quiet") SetQuiet(true);
  else if (a == "--yes") SetUpgradeAnswer(UpgradeAnswer::Yes);
  else if (a == "--no") SetUpgradeAnswer(UpgradeAnswer::No);
  else if (a == "--read-only") SetStoreReadOnly(true);
  else return false;
  return true;
}

int Run(int argc, char** argv) {
  if (!UpgradeAnswerFromEnvironment())
    return UsageError(Tr("VELTRIX_UPGRADE takes yes or no, not \"%1\"",
                         {std::getenv("VELTRIX_UPGRADE")}));
  int first = 1;
  while (first < argc && GlobalOption(argv[first])) ++first;
  if (first >= argc)
    return UsageError(Tr("a command is needed"));
  const std::string command = argv[first];
  if (command == "-h" || command == "--help" || command == "help") return WriteOut(UsageText());
  if (command == "-V" || command == "--version") return WriteOut(kVersionText);
  struct {
    const char* name;
    int (*run)(int, char**);
  } const commands[] = {{"detect", RunDetectCommand},   {"recode", RunRecodeCommand},
                        {"schemes", RunSchemesCommand}, {"settings", RunSettingsCommand},
                        {"batch", RunBatchCommand}};
  for (const auto& c : commands)
    if (command == c.name) {
      SetCurrentCommand(c.name);
      return c.run(argc - first, argv + first);
    }
  if (command.size() > 1 && command[0] == '-')
    return UsageError(Tr("unknown option %1", {command}));
  return UsageError(Tr("unknown command \"%1\"", {command}));
}

// Memory set aside at start and given back once memory has run out, so that the message that says
// so can still be made (the memory freed by the unwinding may lie where the allocator cannot use it).
// Larger than the C++ runtime's own reserve for exceptions, made just before it: where this could
// not be had, that one may be missing too, and no exception could be thrown at all.
class MemoryReserve {
 public:
  // Address space is what runs out here (a limit on it, or strict overcommit): the pages need not
  // be touched.
  MemoryReserve() : block_(std::malloc(kBytes)) {}
  bool Held() const { return block_ != nullptr; }
  void Release() {
    std::free(block_);
    block_ = nullptr;
  }

 private:
  static constexpr std::size_t kBytes = 128 * 1024;
  void* block_;
};
MemoryReserve g_reserve;

// The out-of-memory message where even that reserve is not enough: made on the stack, written at once.
void SayOutOfMemoryUnaided(const char* file) {
  char line[4096 + 256];
  const char* reason = std::strerror(ENOMEM);
  const int n = !*file ? std::snprintf(line, sizeof line, "%s: %s\n", kProgramName, reason)
                       : std::snprintf(line, sizeof line, "%s: %s: %s\n", kProgramName,
                                       std::strcmp(file, "-") == 0 ? "standard input" : file, reason);
  if (n > 0 && ::write(STDERR_FILENO, line, std::min(static_cast<std::size_t>(n), sizeof line - 1)) < 0) {
    // Nothing more can be said.
  }
}

// Out of memory anywhere: said plainly, with the file being read, and no output file was replaced.
int OutOfMemory() {
  g_reserve.Release();
  try {
    const std::string file = FileBeingRead();
    if (file.empty()) SayError(SystemReason(ENOMEM));
    else SayFileError(file == "-" ? Tr("standard input") : file, ENOMEM);
  } catch (const std::bad_alloc&) {
    SayOutOfMemoryUnaided(FileBeingRead());
  }
  return kExitFailed;
}

}  // namespace

constexpr int kOneSampleThreads = 8;

// The command: the first argument after the options every command shares, as Run reads it.
const char* CommandOf(int argc, char** argv) {
  int first = 1;
  for (; first < argc; ++first) {
    const std::string a = argv[first];
    if (a != "-q" && a != "--quiet" && a != "--yes" && a != "--no" && a != "--read-only") break;
  }
  return first < argc ? argv[first] : "";
}

int main(int argc, char** argv) {
  if (!g_reserve.Held()) {  // too little memory to go on, even to throw
    SayOutOfMemoryUnaided("");
    return kExitFailed;
  }
  // Each thread of the search pool would reserve an arena of its own (64 MiB of address space each):
  // under a limit on address space (ulimit -v) a one-kilobyte detection would run out. Two do.
  mallopt(M_ARENA_MAX, 2);
  // A detection makes and drops blocks of some hundred kilobytes to a few megabytes for each way in
  // and each thread (its best candidates, its list); given back to the system at once, each was
  // mapped and faulted in afresh: a third of a short UTF-8 text's page faults. Kept, they are reused.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
  // detect's warm-up (the search's tables) starts before anything else, so that it is over when the
  // search begins; the places of the chains wait until the command knows whether its source is
  // likely to be searched at all (a correct text is mostly settled without). It searches one
  // sample (at most 1.5 KB) per way in, which at most eight threads share well: each more takes
  // longer to start (some 50 us here) than it saves.
  std::optional<SearchWarmUp> warmUp;
  if (std::strcmp(CommandOf(argc, argv), "detect") == 0) {
    SetPoolThreadCount(std::min(PoolThreadCount(), kOneSampleThreads));
    warmUp.emplace(true);
    const char* command = CommandOf(argc, argv);
    const int at = static_cast<int>(std::find_if(argv, argv + argc, [&](const char* a) { return a == command; }) - argv);
    TellDetectWarmUp(argc - at, argv + at);
  }
  // The terminal's encoding and the system's own messages (strerror) follow the locale; numbers and
  // the rest stay as in C. Two categories load faster than all twelve.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  InitTerminalText();
  InitLanguage();
  // A file size limit must fail the write (which leaves the old file), not end the process.
  signal(SIGXFSZ, SIG_IGN);
  try {
    SetRegistryKey("Tarnwick Labs");
    SetProfileFromProgram(DesktopProgramOf(argc > 0 ? argv[0] : "veltrix-cli"));
    InstallSettingsHooks();
    SetEngineMessageHook(&ShowEngineText);
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  } catch (const std::system_error& e) {
    // A thread a run wanted could not be started: under a limit on address space its stack is the
    // memory that was missing.
    if (e.code() != std::errc::resource_unavailable_try_again) throw;
    return OutOfMemory();
  }
}
