// Reading source files and writing results that replace the old file only when complete.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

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

// Folders whose new names are made lasting later, once for many files (a batch): a file's data is on
// the disk before it takes its name either way, so until then a crash may only leave the old file
// under the name, never a half-written one. Safe to share between threads.
class FolderSyncs {
 public:
  FolderSyncs();
  ~FolderSyncs();  // syncs what is still to be synced
  FolderSyncs(const FolderSyncs&) = delete;
  FolderSyncs& operator=(const FolderSyncs&) = delete;
  void Add(const std::string& dir);
  void SyncAll();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A result written block by block. A regular file (new or existing) is written to a temporary file
// beside it, which takes its place at Commit; until then, and whenever anything fails, the old file
// stays as it was. The temporary file has a short name of fixed length (".vtx" and 12 letters or
// digits), so that a target of any length that fits the folder can be written; a SIGINT, SIGTERM or
// SIGHUP removes it (see interrupt_cleanup.h).
//
// Replacing a file gives its name a new file: other hard links to the old one keep the old text
// (otherLinks() says how many there were), as a failure half-way then never leaves a half-written
// file under any name. With `direct` allowed, "-" is standard output and anything that is not a
// regular file (a terminal, a pipe, a FIFO, /dev/null, /dev/stdout) is written to as it is; and an
// existing file that may be written in a folder that may not (where no temporary file can be made)
// is rewritten in place, as a shell's redirection does: nothing is changed until the first block is
// written, but a failure after it leaves the file incomplete.
class OutputFile {
 public:
  enum class Mode { Replace, New };
  OutputFile() = default;
  ~OutputFile();  // an uncommitted temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Mode::New fails with EEXIST when anything exists at `path` (then also at Commit).
  bool Open(const std::string& path, Mode mode, bool direct);
  // At Commit, before the new file takes the place of an existing one, the old one is kept under
  // `path` (replacing what is there): a hard link where the file system allows, else a copy. A
  // failure there fails the Commit and leaves the old file in place.
  void KeepOldAs(const std::string& path) { backup_ = path; }
  // The folder's entry made lasting by `later` rather than at Commit.
  void SyncFolderLater(FolderSyncs* later) { folderSyncs_ = later; }
  bool Write(std::string_view data);
  // Makes the result the file at its path. False (errno in error()) when that failed.
  bool Commit();
  // Removes the temporary file; the old file stays.
  void Abandon();
  int error() const { return error_; }
  // Written to as it is: standard output, a pipe, a device, or a file rewritten in place.
  bool isDirect() const { return direct_; }
  // A regular file rewritten in place (its folder could not be written).
  bool inPlace() const { return inPlace_; }
  // Other hard links of the file replaced, which keep the old text.
  unsigned long otherLinks() const { return otherLinks_; }
  // The existing file written to or replaced (both 0 when there was none).
  dev_t targetDevice() const { return dev_; }
  ino_t targetInode() const { return ino_; }

 private:
  bool OpenTemporary(const std::string& dir);
  bool MakeBackup();
  std::string target_, temp_, backup_;
  FolderSyncs* folderSyncs_ = nullptr;
  int fd_ = -1, slot_ = -1;
  bool direct_ = false, ownsFd_ = false, inPlace_ = false;
  Mode mode_ = Mode::Replace;
  int error_ = 0;
  unsigned long otherLinks_ = 0;
  off_t written_ = 0;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

// A source opened for reading.
struct InputFile {
  int fd = -1;
  bool regular = false;  // a regular file: its size is known, it can be read twice
  off_t size = 0;        // of a regular file
  dev_t dev = 0;
  ino_t ino = 0;
  bool ownsFd = false;
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
};

// Opens `path` ("-": standard input). False with errno in `*error` (EISDIR for a folder). A FIFO is
// a stream like a pipe: with `waitForWriter` its opening waits for a writer's first data (or its
// closing), as a reader of a pipe waits for its data (else it is opened at once, and reads as empty
// while nobody writes). Opening anything else never waits.
bool OpenInput(const std::string& path, InputFile& in, int* error, bool waitForWriter = true);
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
  // The bytes moved out, so that a caller keeping them holds the file once (bytes() is empty after).
  std::string Take() { return std::move(buffer_); }

 private:
  void Load(int fd);
  bool ok_ = false;
  int error_ = 0;
  std::string buffer_;
};
