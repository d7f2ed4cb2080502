// Reading source files and writing results that replace the old file only when complete.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

enum class WriteResult { Ok, CreateFailed, WriteFailed };

// Writes `data` to a temporary file beside `path` and renames it over `path` once all is written and
// synced. On failure the old file is untouched and no temporary file is left. Keeps an existing
// file's permission bits. A symbolic link at `path` stays; the file it points to is replaced (a link
// that never ends in a file, such as a loop, is an error: ELOOP). `*error` receives errno on failure.
// (A process that may hit a file size limit should ignore SIGXFSZ, so that the write fails instead.)
WriteResult WriteFileReplacing(const std::string& path, std::string_view data, int* error = nullptr);

// The same, but only when nothing exists at `path` yet: `*existed` is set (and CreateFailed returned)
// when something does, also when it appeared while the data was being written.
WriteResult WriteFileNew(const std::string& path, std::string_view data, bool* existed = nullptr,
                         int* error = nullptr);

// A result written block by block. A regular file (new or existing) is written to a temporary file
// beside it, which takes its place at Commit; until then, and whenever anything fails, the old file
// stays as it was. With `direct` allowed, "-" is standard output and anything that is not a regular
// file (a terminal, a pipe, a FIFO, /dev/null, /dev/stdout) is written to as it is.
class OutputFile {
 public:
  enum class Mode { Replace, New };
  OutputFile() = default;
  ~OutputFile();  // an uncommitted temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Mode::New fails with EEXIST when anything exists at `path` (then also at Commit).
  bool Open(const std::string& path, Mode mode, bool direct);
  bool Write(std::string_view data);
  // Makes the result the file at its path. False (errno in error()) when that failed.
  bool Commit();
  // Removes the temporary file; the old file stays.
  void Abandon();
  int error() const { return error_; }
  bool isDirect() const { return direct_; }

 private:
  std::string target_, temp_;
  int fd_ = -1;
  bool direct_ = false, ownsFd_ = false;
  Mode mode_ = Mode::Replace;
  int error_ = 0;
};

// A source opened for reading. Opening never waits (a FIFO without a writer opens at once); reads
// do, once a FIFO or pipe is used.
struct InputFile {
  int fd = -1;
  bool regular = false;  // a regular file: its size is known, it can be read twice
  off_t size = 0;        // of a regular file
  bool ownsFd = false;
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
};

// Opens `path` ("-": standard input). False with errno in `*error` (EISDIR for a folder).
bool OpenInput(const std::string& path, InputFile& in, int* error);
// Reads until `n` bytes or the end; the count read, or -1 (errno set) on error.
ssize_t ReadFull(int fd, char* buffer, size_t n);

// A whole file in memory, read (not mapped: a file that shrinks meanwhile is read short instead of
// ending the process with SIGBUS). `ok` is false when it cannot be opened or read, or when memory
// runs out; error() is errno then (ENOMEM for memory).
class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  // Reads an already open descriptor, which stays open.
  explicit MappedFile(int fd);
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool ok() const { return ok_; }
  int error() const { return error_; }
  std::string_view bytes() const { return buffer_; }

 private:
  void Load(int fd);
  bool ok_ = false;
  int error_ = 0;
  std::string buffer_;
};
