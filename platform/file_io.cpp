#include "platform/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>
#include <new>
#include <random>
#include <set>

#include "platform/interrupt_cleanup.h"

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit, after which it says ELOOP

// Gives "." for "a.txt", "/" for "/a.txt" and "src" for "src/a.txt". The root case stands apart
// because the part before its slash is empty and would name no directory.
std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links so that the link stays and its target is replaced. False with errno set
// when the chain of links does not end (a loop) or a link cannot be read.
bool ResolveLinks(const std::string& path, std::string& resolved) {
  std::string cur = path;
  // Forty links in a row still resolve, the file itself being seen at hops == 40; a forty-first
  // ends in ELOOP.
  for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
    struct stat st;
    // A path that lstat cannot examine counts as resolved too. A dangling link thus yields the
    // missing name it points to, which Open can then create.
    if (lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      resolved = cur;
      return true;
    }
    char buf[PATH_MAX];
    ssize_t n = readlink(cur.c_str(), buf, sizeof buf - 1);
    if (n <= 0) {
      if (n == 0) errno = ENOENT;
      return false;
    }
    std::string target(buf, static_cast<size_t>(n));
    // A relative target counts from the link's own directory: "a/l" pointing to "../f" becomes
    // "a/../f".
    cur = target[0] == '/' ? target : DirOf(cur) + "/" + target;
  }
  errno = ELOOP;
  return false;
}

// One write may take only part of the data, so the loop goes on from `done` until all of it is
// out.
bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // No progress is turned into an error, or the loop could run for ever.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the new directory entry durable where possible. Failures are ignored, since the file is
// already in place by then.
void SyncDir(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// Standard output under its other names, written to as it is whatever it is.
bool IsStandardOutput(const std::string& path) {
  return path == "-" || path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

// Passes direct = false, so "-" is an ordinary file name here and a device or pipe is refused with
// EINVAL. The destructor of `out` removes the temporary file after a failure.
WriteResult WriteWhole(const std::string& path, std::string_view data, OutputFile::Mode mode, bool* existed,
                       int* error) {
  if (existed) *existed = false;
  OutputFile out;
  WriteResult result = WriteResult::Ok;
  // The short circuit below keeps Commit from running after a failed Write, so partial data never
  // replaces the target.
  if (!out.Open(path, mode, false)) result = WriteResult::CreateFailed;
  else if (!out.Write(data) || !out.Commit()) result = WriteResult::WriteFailed;
  if (result != WriteResult::Ok) {
    // EEXIST comes either from the first check in Open or from link() in Commit; the caller sees
    // the same result for both.
    if (out.error() == EEXIST && mode == OutputFile::Mode::New) {
      if (existed) *existed = true;
      result = WriteResult::CreateFailed;
    }
    if (error) *error = out.error();
  }
  return result;
}

}  // namespace

WriteResult WriteFileReplacing(const std::string& path, std::string_view data, int* error) {
  return WriteWhole(path, data, OutputFile::Mode::Replace, nullptr, error);
}

WriteResult WriteFileNew(const std::string& path, std::string_view data, bool* existed, int* error) {
  return WriteWhole(path, data, OutputFile::Mode::New, existed, error);
}

struct FolderSyncs::State {
  std::mutex mutex;
  std::set<std::string> dirs;
};

FolderSyncs::FolderSyncs() : state_(std::make_unique<State>()) {}

FolderSyncs::~FolderSyncs() { SyncAll(); }

void FolderSyncs::Add(const std::string& dir) {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  state_->dirs.insert(dir);
}

void FolderSyncs::SyncAll() {
  std::set<std::string> dirs;
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    dirs.swap(state_->dirs);
  }
  for (const std::string& dir : dirs) SyncDir(dir);
}

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path, Mode mode, bool direct) {
  Abandon();
  mode_ = mode;
  error_ = 0;
  inPlace_ = false;
  otherLinks_ = 0;
  written_ = 0;
  dev_ = 0;
  ino_ = 0;
  if (direct && IsStandardOutput(path)) {
    fd_ = STDOUT_FILENO;
    direct_ = true;
    ownsFd_ = false;
    return true;
  }
  struct stat st;
  bool exists = false;
  if (mode == Mode::New) {
    target_ = path;
    if (lstat(path.c_str(), &st) == 0) {
      error_ = EEXIST;
      return false;
    }
  } else {
    if (!ResolveLinks(path, target_)) {
      error_ = errno;
      return false;
    }
    if (stat(target_.c_str(), &st) == 0) {
      exists = true;
    } else if (errno != ENOENT) {
      error_ = errno;
      return false;
    }
  }
  if (exists && !S_ISREG(st.st_mode)) {
    if (!direct || S_ISDIR(st.st_mode)) {
      error_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    // A terminal, a pipe, a FIFO or a device takes the bytes as they come.
    fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
      error_ = errno;
      return false;
    }
    direct_ = true;
    ownsFd_ = true;
    return true;
  }
  if (exists) {
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    otherLinks_ = st.st_nlink > 1 ? static_cast<unsigned long>(st.st_nlink - 1) : 0;
  }
  if (!OpenTemporary(DirOf(target_))) {
    // A file that may be written in a folder that may not: rewritten where it is, where allowed.
    if (direct && exists && mode == Mode::Replace && (error_ == EACCES || error_ == EPERM) &&
        access(target_.c_str(), W_OK) == 0) {
      fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd_ >= 0) {
        error_ = 0;
        ownsFd_ = true;
        direct_ = true;
        inPlace_ = true;
        otherLinks_ = 0;  // the same file under every name
        return true;
      }
    }
    return false;
  }
  if (exists && fchmod(fd_, st.st_mode & 07777) != 0) {
    error_ = errno;
    Abandon();
    return false;
  }
  return true;
}

bool OutputFile::OpenTemporary(const std::string& dir) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr int kNameLetters = 12;
  std::random_device rd;
  std::mt19937_64 rng((static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ static_cast<std::uint64_t>(getpid()));
  int err = EEXIST;
  for (int attempt = 0; attempt < 100 && fd_ < 0 && err == EEXIST; ++attempt) {
    std::string name = dir + "/.vtx";
    for (int i = 0; i < kNameLetters; ++i) name += kLetters[rng() % (sizeof kLetters - 1)];
    // Created and registered as one step: an interruption between the two would leave it behind.
    InterruptsHeld held;
    fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    err = errno;
    if (fd_ >= 0) {
      temp_ = name;
      slot_ = RegisterTemporary(temp_);
    }
  }
  if (fd_ < 0) {
    error_ = err;
    return false;
  }
  ownsFd_ = true;
  direct_ = false;
  return true;
}

bool OutputFile::Write(std::string_view data) {
  if (fd_ < 0) {
    if (!error_) error_ = EBADF;
    return false;
  }
  if (!WriteAll(fd_, data)) {
    error_ = errno;
    return false;
  }
  written_ += static_cast<off_t>(data.size());
  return true;
}

bool OutputFile::Commit() {
  if (fd_ < 0) {
    if (!error_) error_ = EBADF;
    return false;
  }
  if (direct_) {
    const int fd = fd_;
    fd_ = -1;
    bool ok = true;
    // A file rewritten in place ends where the new text ends, and is on the disk before success.
    if (inPlace_ && (ftruncate(fd, written_) != 0 || fsync(fd) != 0)) {
      error_ = errno;
      ok = false;
    }
    if (ownsFd_ && close(fd) != 0 && ok) {
      error_ = errno;
      ok = false;
    }
    return ok;
  }
  bool ok = fsync(fd_) == 0;
  if (!ok) error_ = errno;
  if (close(fd_) != 0 && ok) {
    error_ = errno;
    ok = false;
  }
  fd_ = -1;
  if (ok && !backup_.empty() && dev_ != 0) ok = MakeBackup();
  {
    InterruptsHeld held;
    if (ok && mode_ == Mode::Replace) {
      ok = rename(temp_.c_str(), target_.c_str()) == 0;
      if (!ok) error_ = errno;
    } else if (ok) {
      // link() refuses an existing name, so a file that appeared meanwhile is never replaced.
      ok = link(temp_.c_str(), target_.c_str()) == 0;
      if (!ok) error_ = errno;
      unlink(temp_.c_str());
    }
    if (!ok) unlink(temp_.c_str());
    ForgetTemporary(slot_);
    slot_ = -1;
    temp_.clear();
  }
  if (ok && folderSyncs_) {
    folderSyncs_->Add(DirOf(target_));
  } else if (ok) {
    SyncDir(DirOf(target_));
  }
  return ok;
}

bool OutputFile::MakeBackup() {
  const std::string dir = DirOf(backup_);
  // A link under a temporary name first, which then replaces an older backup in one step.
  OutputFile copy;
  std::string linked;
  int err = EEXIST, linkSlot = -1;
  {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    std::mt19937_64 rng((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
      std::string name = dir + "/.vtx";
      for (int i = 0; i < 12; ++i) name += kLetters[rng() % (sizeof kLetters - 1)];
      InterruptsHeld held;
      err = link(target_.c_str(), name.c_str()) == 0 ? 0 : errno;
      if (err == 0) {
        linked = name;
        linkSlot = RegisterTemporary(linked);
      }
    }
  }
  if (!linked.empty()) {
    InterruptsHeld held;
    const bool renamed = rename(linked.c_str(), backup_.c_str()) == 0;
    if (!renamed) {
      error_ = errno;
      unlink(linked.c_str());
    }
    ForgetTemporary(linkSlot);
    if (renamed) SyncDir(dir);
    return renamed;
  }
  if (err != EXDEV && err != EPERM && err != EOPNOTSUPP && err != EMLINK) {
    error_ = err;
    return false;
  }
  // No hard link possible (another file system, or none allowed): a copy, made as safely.
  const int in = open(target_.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error_ = errno;
    return false;
  }
  bool ok = copy.Open(backup_, Mode::Replace, false);
  char buffer[65536];
  for (ssize_t n; ok && (n = ReadFull(in, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      copy.error_ = errno;
      ok = false;
    } else {
      ok = copy.Write(std::string_view(buffer, static_cast<size_t>(n)));
    }
  }
  struct stat st;
  if (ok && fstat(in, &st) == 0) fchmod(copy.fd_, st.st_mode & 07777);
  close(in);
  if (ok) ok = copy.Commit();
  if (!ok) error_ = copy.error();
  return ok;
}

void OutputFile::Abandon() {
  if (fd_ >= 0 && ownsFd_) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    InterruptsHeld held;
    unlink(temp_.c_str());
    ForgetTemporary(slot_);
    slot_ = -1;
  }
  temp_.clear();
}

InputFile::~InputFile() {
  if (ownsFd && fd >= 0) close(fd);
}

bool OpenInput(const std::string& path, InputFile& in, int* error, bool waitForWriter) {
  auto fail = [&](int err) {
    if (error) *error = err;
    return false;
  };
  if (path == "-") {
    in.fd = STDIN_FILENO;
    in.ownsFd = false;
  } else {
    // O_NONBLOCK: a FIFO without a writer, or a device that waits for a line, must not hold the
    // open until we know what it is; reading turns it off again.
    in.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in.fd < 0) return fail(errno);
    in.ownsFd = true;
  }
  struct stat st;
  if (fstat(in.fd, &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (S_ISFIFO(st.st_mode) && waitForWriter) {
    // A FIFO without a writer would read as empty at once: wait for its first data, or for a writer
    // that comes and goes without writing (Linux reports a hang-up only once a writer has been there
    // since the opening). Kept open meanwhile, so that nothing a quick writer left is lost.
    pollfd p{in.fd, POLLIN, 0};
    while (poll(&p, 1, -1) < 0) {
      if (errno != EINTR) return fail(errno);
    }
  }
  in.regular = S_ISREG(st.st_mode);
  in.size = in.regular ? st.st_size : 0;
  in.dev = st.st_dev;
  in.ino = st.st_ino;
  if (in.ownsFd) {
    const int flags = fcntl(in.fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(in.fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return true;
}

ssize_t ReadFull(int fd, char* buffer, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = read(fd, buffer + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

MappedFile::MappedFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  Load(fd);
  close(fd);
}

MappedFile::MappedFile(int fd) { Load(fd); }

void MappedFile::Load(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error_ = errno;
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    error_ = EISDIR;
    return;
  }
  try {
    // A regular file's size is a first guess only: it may grow or shrink while it is read.
    constexpr size_t kChunk = 65536;
    // The extra chunk leaves room for the last, short read without reallocating: a file of 131072
    // bytes needs a third resize to 196608, where the read returns 0.
    if (S_ISREG(st.st_mode) && st.st_size > 0) buffer_.reserve(static_cast<size_t>(st.st_size) + kChunk);
    for (;;) {
      const size_t at = buffer_.size();
      buffer_.resize(at + kChunk);
      const ssize_t n = ReadFull(fd, buffer_.data() + at, kChunk);
      if (n < 0) {
        error_ = errno;
        buffer_.clear();
        return;
      }
      buffer_.resize(at + static_cast<size_t>(n));
      // ReadFull stops short only at the end of input, so a full chunk means there may be more.
      if (static_cast<size_t>(n) < kChunk) break;
    }
  } catch (const std::bad_alloc&) {
    // Assigning a new string gives the memory back, which clear() need not do.
    buffer_ = std::string();
    error_ = ENOMEM;
    return;
  }
  ok_ = true;
}
