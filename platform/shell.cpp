/*
 * Opens an address in the user's browser by starting other programs and turning the way they end
 * into the kOpen codes. OpenAddress tries xdg-open first; a failure there becomes the fallback
 * result given to OpenWithHtmlHandler, which asks xdg-mime for a desktop entry id, finds and
 * parses that entry, expands its Exec line and starts the outcome. Both ways start a child with
 * StartProgram and must follow it with WaitProgram, since that is what reaps it. The waits are
 * bounded through g_openWaitMs, so a browser that stays in the foreground does not hold up the
 * caller.
 */
#include "platform/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// Limits each wait on xdg-open and xdg-mime separately. At 3000 an OpenAddress that goes through
// every step can take about 9.5 seconds: 3 for xdg-open, 3 to read from xdg-mime, 3 for xdg-mime
// to exit and 0.5 for the browser.
int g_openWaitMs = 3000;

using Clock = std::chrono::steady_clock;

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The escapes of a desktop entry's string values: \s \n \t \r \\.
std::string UnescapeValue(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    switch (next) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // Both characters stay, so that \" and \$ reach SplitExec intact and lose their backslash
      // there.
      default: out += '\\'; out += next; break;  // left for the Exec quoting rules
    }
  }
  return out;
}

// The order is the search order: the user's folder comes first, so an entry there hides one of the
// same id in the system folders. With neither XDG_DATA_HOME nor HOME set, only the system folders
// are searched.
std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs;
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home && *home) {
    dirs.emplace_back(home);
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    dirs.push_back(std::string(h) + "/.local/share");
  }
  const char* list = std::getenv("XDG_DATA_DIRS");
  std::string all = list && *list ? list : "/usr/local/share:/usr/share";
  std::stringstream stream(all);
  std::string dir;
  while (std::getline(stream, dir, ':'))
    if (!dir.empty()) dirs.push_back(dir);
  return dirs;
}

bool IsFile(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// Waits on a child with a deadline: a pidfd where the kernel has it, short naps otherwise.
bool WaitWithDeadline(int pid, int timeoutMs, int* status) {
  // A fixed point on the steady clock, so the naps do not add up beyond the timeout and a change
  // of the system time has no effect. A timeout of 0 still checks the child once.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int r = waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    // ECHILD ends here, for instance when the child was already reaped. The status 0 reads as a
    // normal exit with code 0.
    if (r < 0 && errno != EINTR) {
      *status = 0;
      return true;  // not ours to wait for any more
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 10)));
  }
}

// Reads what a child writes to `fd` until it closes it or the deadline passes.
std::string ReadAll(int fd, int timeoutMs) {
  std::string out;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[512];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    // Checked after the append, so the result can reach 4096 + 512 = 4608 bytes.
    if (out.size() > 4096) break;  // an id, not a document
  }
  return out;
}

// The default handler of text/html as xdg-mime reports it, or empty.
std::string DefaultHtmlHandler() {
  int fds[2];
  // Close-on-exec keeps both ends out of the programs started; the copy StartProgram makes as
  // descriptor 1 does not carry the flag, so xdg-mime can still write to it.
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  int pid = 0;
  const int error = StartProgram({"xdg-mime", "query", "default", "text/html"}, &pid, fds[1]);
  // Our write end must be closed before ReadAll: while it is open the pipe never reports its end,
  // and the read would last until the deadline.
  close(fds[1]);
  std::string out;
  if (error == 0) out = ReadAll(fds[0], g_openWaitMs);
  close(fds[0]);
  if (error != 0) return {};
  int status = 0;
  if (!WaitProgram(pid, g_openWaitMs, &status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  out = Trim(out);
  const auto end = out.find_first_of(";\n");
  return Trim(out.substr(0, end));
}

}  // namespace

void SetOpenWaitMs(int ms) { g_openWaitMs = ms; }

int OpenResultOfErrno(int error) {
  switch (error) {
    case ENOENT: return kOpenFileNotFound;
    case ENOTDIR: return kOpenPathNotFound;
    case EACCES:
    case EPERM: return kOpenAccessDenied;
    case ENOMEM: return kOpenOutOfMemory;
    case ENOEXEC: return kOpenBadFormat;
    case EAGAIN:
    case EMFILE:
    case ENFILE: return kOpenOutOfResources;
    default: return kOpenAssociationIncomplete;
  }
}

int StartProgram(const std::vector<std::string>& argv, int* pid, int stdoutFd) {
  if (argv.empty() || argv[0].empty()) return ENOENT;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  // The child starts in a session of its own, so that closing our terminal or window leaves it be.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  // The child would otherwise inherit the signals blocked in the calling thread.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t child = 0;
  const int error = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return error;
  if (pid) *pid = child;
  return 0;
}

bool WaitProgram(int pid, int timeoutMs, int* status) {
  int dummy = 0;
  if (!status) status = &dummy;
  // After a false the pid belongs to the detached thread, and the caller must not wait for it
  // again: once reaped, the number may go to another process.
  if (WaitWithDeadline(pid, timeoutMs, status)) return true;
  // Still running (a browser that stays in the foreground): reap it whenever it ends.
  std::thread([pid] {
    int s = 0;
    while (waitpid(pid, &s, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return false;
}

bool ReadDesktopEntry(const std::string& path, DesktopEntry& entry) {
  std::ifstream in(path);
  if (!in) return false;
  entry = DesktopEntry{};
  entry.path = path;
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // Other groups, such as [Desktop Action new-window], can have Exec lines of their own, which
      // must not replace the main one.
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inGroup) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    // Trimmed before unescaping, so that a space written as \s at either end survives. Keys are
    // matched whole: Name[de] is passed over, and of a repeated key the last line wins.
    const std::string value = UnescapeValue(Trim(line.substr(eq + 1)));
    if (key == "Exec") entry.exec = value;
    else if (key == "Name") entry.name = value;
    else if (key == "Icon") entry.icon = value;
  }
  return !entry.exec.empty();
}

bool FindDesktopEntry(const std::string& id, DesktopEntry& entry) {
  if (id.empty() || id.find("..") != std::string::npos || id[0] == '/') return false;
  // "vendor-app.desktop" may also live at "vendor/app.desktop".
  std::vector<std::string> names{id};
  // Each round changes one more dash of the previous name: "a-b-c.desktop" adds "a/b-c.desktop"
  // and then "a/b/c.desktop", tried in this order in each folder.
  for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
    std::string name = names.back();
    name[dash] = '/';
    names.push_back(name);
  }
  for (const std::string& dir : DataDirs()) {
    for (const std::string& name : names) {
      const std::string path = dir + "/applications/" + name;
      // The first readable file decides, even without an Exec line: the search does not go on to a
      // later folder.
      if (IsFile(path)) return ReadDesktopEntry(path, entry);
    }
  }
  return false;
}

bool SplitExec(const std::string& exec, std::vector<std::string>& args) {
  args.clear();
  std::string current;
  // Tells an empty argument from none: "" sets it without adding a character, so an empty string
  // is pushed.
  bool inToken = false;
  bool quoted = false;
  // Quoted and plain parts that touch form one argument: a"b c"d gives ab cd. Outside quotes a
  // backslash is an ordinary character.
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() &&
                 (exec[i + 1] == '"' || exec[i + 1] == '`' || exec[i + 1] == '$' || exec[i + 1] == '\\')) {
        current += exec[++i];
      } else {
        current += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inToken) args.push_back(current);
      current.clear();
      inToken = false;
    } else if (c == '"') {
      quoted = true;
      inToken = true;
    } else {
      current += c;
      inToken = true;
    }
  }
  if (quoted) return false;
  if (inToken) args.push_back(current);
  return !args.empty();
}

std::vector<std::string> ExpandExec(const DesktopEntry& entry, const std::string& address) {
  std::vector<std::string> raw;
  if (!SplitExec(entry.exec, raw)) return {};
  std::vector<std::string> out;
  bool placed = false;
  for (const std::string& arg : raw) {
    if (arg == "%f" || arg == "%F" || arg == "%u" || arg == "%U") {
      if (!placed) out.push_back(address);  // one address, as one argument
      placed = true;
      continue;
    }
    if (arg == "%i") {
      if (!entry.icon.empty()) {
        out.emplace_back("--icon");
        out.push_back(entry.icon);
      }
      continue;
    }
    std::string expanded;
    for (std::size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%' || i + 1 == arg.size()) {
        expanded += arg[i];
        continue;
      }
      switch (arg[++i]) {
        case '%': expanded += '%'; break;
        // A code inside a longer argument: --url=%u becomes --url= followed by the address, still
        // one argument because the splitting is already done.
        case 'f': case 'F': case 'u': case 'U':
          expanded += address;
          placed = true;
          break;
        case 'c': expanded += entry.name; break;
        case 'k': expanded += entry.path; break;
        case 'i': break;
        case 'd': case 'D': case 'n': case 'N': case 'v': case 'm':
          break;  // deprecated codes expand to nothing
        default:
          return {};  // an unknown field code makes the line invalid
      }
    }
    // A token made only of codes that expand to nothing goes away.
    if (!(expanded.empty() && arg.find('%') != std::string::npos)) out.push_back(expanded);
  }
  if (!placed) out.push_back(address);
  if (out.empty() || out[0].empty()) return {};
  return out;
}

int OpenWithHtmlHandler(const std::string& address, int fallbackResult) {
  const std::string id = DefaultHtmlHandler();
  if (id.empty()) return fallbackResult;
  DesktopEntry entry;
  if (!FindDesktopEntry(id, entry)) return fallbackResult;
  const std::vector<std::string> argv = ExpandExec(entry, address);
  if (argv.empty()) return kOpenAssociationIncomplete;
  int pid = 0;
  const int error = StartProgram(argv, &pid);
  if (error != 0) return OpenResultOfErrno(error);
  // 127 is what a shell returns for a command it cannot find, so a wrapper script whose browser is
  // missing is told apart from one that runs.
  int status = 0;
  // The browser usually keeps running; an early failure exit is still told.
  if (WaitProgram(pid, std::min(g_openWaitMs, 500), &status) && WIFEXITED(status) && WEXITSTATUS(status) == 127)
    return kOpenFileNotFound;
  return kOpenSucceeded;
}

int OpenAddress(const std::string& address) {
  int result = kOpenSucceeded;
  int pid = 0;
  const int error = StartProgram({"xdg-open", address}, &pid);
  if (error != 0) {
    // ENOENT means here that xdg-open itself is missing, not that the address is.
    result = error == ENOENT ? kOpenNoAssociation : OpenResultOfErrno(error);
  } else {
    int status = 0;
    if (!WaitProgram(pid, g_openWaitMs, &status)) return kOpenSucceeded;  // a browser in the foreground
    if (WIFEXITED(status)) {
      switch (WEXITSTATUS(status)) {
        case 0: return kOpenSucceeded;
        case 2: result = kOpenFileNotFound; break;   // a file address that is not there
        case 3:                                      // no tool to open it with
        case 4: result = kOpenNoAssociation; break;  // the tool failed
        default: result = kOpenAssociationIncomplete; break;
      }
    } else {
      result = kOpenAssociationIncomplete;
    }
  }
  return OpenWithHtmlHandler(address, result);
}
