#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace {

std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links so that the link stays and its target is replaced.
std::string ResolveLinks(const std::string& path) {
  std::string cur = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return cur;
    char buf[PATH_MAX];
    ssize_t n = readlink(cur.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return cur;
    std::string target(buf, static_cast<size_t>(n));
    cur = target[0] == '/' ? target : DirOf(cur) + "/" + target;
  }
  return cur;
}

bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncDir(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// A temporary file beside `target` holding all of `data`, synced and closed. Empty on failure.
std::string WriteTemp(const std::string& target, std::string_view data, const struct stat* keepMode,
                      WriteResult& result) {
  const std::string dir = DirOf(target);
  std::random_device rd;
  std::mt19937_64 rng((static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ static_cast<std::uint64_t>(getpid()));
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir + "/." + BaseOf(target) + ".tmp" + std::to_string(rng() % 1000000000ULL);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    result = WriteResult::CreateFailed;
    return {};
  }
  bool ok = true;
  if (keepMode) ok = fchmod(fd, keepMode->st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, data) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(temp.c_str());
    result = WriteResult::WriteFailed;
    return {};
  }
  result = WriteResult::Ok;
  return temp;
}

}  // namespace

WriteResult WriteFileReplacing(const std::string& path, std::string_view data) {
  const std::string target = ResolveLinks(path);
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return WriteResult::CreateFailed;
  WriteResult result;
  const std::string temp = WriteTemp(target, data, exists ? &st : nullptr, result);
  if (temp.empty()) return result;
  if (rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return WriteResult::WriteFailed;
  }
  SyncDir(DirOf(target));
  return WriteResult::Ok;
}

WriteResult WriteFileNew(const std::string& path, std::string_view data, bool* existed) {
  if (existed) *existed = false;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (existed) *existed = true;
    return WriteResult::CreateFailed;
  }
  WriteResult result;
  const std::string temp = WriteTemp(path, data, nullptr, result);
  if (temp.empty()) return result;
  // link() refuses an existing name, so a file that appeared meanwhile is never replaced.
  int rc = link(temp.c_str(), path.c_str());
  int err = errno;
  unlink(temp.c_str());
  if (rc != 0) {
    if (err == EEXIST) {
      if (existed) *existed = true;
      return WriteResult::CreateFailed;
    }
    return WriteResult::WriteFailed;
  }
  SyncDir(DirOf(path));
  return WriteResult::Ok;
}

MappedFile::MappedFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  Load(fd);
  close(fd);
}

MappedFile::MappedFile(int fd) { Load(fd); }

void MappedFile::Load(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return;
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      data_ = static_cast<const char*>(p);
      size_ = static_cast<size_t>(st.st_size);
      mapped_ = true;
      ok_ = true;
      return;
    }
  }
  // Pipes, terminals, empty and special files: read to the end.
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      buffer_.clear();
      return;
    }
    if (n == 0) break;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
  data_ = buffer_.data();
  size_ = buffer_.size();
  ok_ = true;
}

MappedFile::~MappedFile() {
  if (mapped_) munmap(const_cast<char*>(data_), size_);
}
