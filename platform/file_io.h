// Reading a source file whole and writing a file that replaces the old one only when complete.
#pragma once

#include <string>
#include <string_view>

enum class WriteResult { Ok, CreateFailed, WriteFailed };

// Writes `data` to a temporary file beside `path` and renames it over `path` once all is written and
// synced. On failure the old file is untouched and no temporary file is left. Keeps an existing
// file's permission bits.
WriteResult WriteFileReplacing(const std::string& path, std::string_view data);

// A read-only mapping of a whole file. `ok` is false when it cannot be opened or read.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool ok() const { return ok_; }
  std::string_view bytes() const { return {data_, size_}; }
 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
  bool ok_ = false;
  bool mapped_ = false;
};
