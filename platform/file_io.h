// Reading a source file whole and writing a file that replaces the old one only when complete.
#pragma once

#include <string>
#include <string_view>

enum class WriteResult { Ok, CreateFailed, WriteFailed };

// Writes `data` to a temporary file beside `path` and renames it over `path` once all is written and
// synced. On failure the old file is untouched and no temporary file is left. Keeps an existing
// file's permission bits. A symbolic link at `path` stays; the file it points to is replaced.
// (A process that may hit a file size limit should ignore SIGXFSZ, so that the write fails instead.)
WriteResult WriteFileReplacing(const std::string& path, std::string_view data);

// The same, but only when nothing exists at `path` yet: `*existed` is set (and CreateFailed returned)
// when something does, also when it appeared while the data was being written.
WriteResult WriteFileNew(const std::string& path, std::string_view data, bool* existed = nullptr);

// A read-only mapping of a whole file. `ok` is false when it cannot be opened or read.
// Files that cannot be mapped (empty files, pipes, terminals) are read instead.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  // Reads (or maps) an already open descriptor, which stays open.
  explicit MappedFile(int fd);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool ok() const { return ok_; }
  std::string_view bytes() const { return {data_, size_}; }
 private:
  void Load(int fd);
  const char* data_ = nullptr;
  size_t size_ = 0;
  bool ok_ = false;
  bool mapped_ = false;
  std::string buffer_;
};
