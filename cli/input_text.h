// A command's input: opened without waiting, its start read for detection, the rest read in blocks,
// so that memory does not grow with the file. Files are read, not mapped: a file that shrinks
// meanwhile ends short instead of killing the process with SIGBUS.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "cli/messages.h"
#include "platform/file_io.h"

// What detection reads of a source: its first MiB (the probe words and the scored stretch are taken
// from the start of the text).
constexpr size_t kDetectionReadBytes = size_t{1} << 20;
// The block size of streamed reading and recoding.
constexpr size_t kStreamBlockBytes = size_t{1} << 16;

// A FIFO, a device or a socket among the sources of a batch: refused without waiting for it.
extern const char* const kMsgNotRegular;

class Input {
 public:
  // Opens `path` ("-": standard input) and reads up to `headBytes` of it. False after the message
  // "veltrix-cli: FILE: reason" (a missing file, a folder, a file that cannot be read).
  bool Open(const std::string& path, size_t headBytes);
  // As Open, but anything other than a regular file (a FIFO, a device) is refused before reading,
  // without waiting for it: notRegular() tells that case from a failure.
  bool OpenRegular(const std::string& path, size_t headBytes);
  bool notRegular() const { return notRegular_; }
  const InputFile& file() const { return file_; }

  const std::string& path() const { return path_; }
  // The first bytes read; followed by a zero, as the engine's sample reader wants.
  const std::string& head() const { return head_; }
  // The head is the whole input.
  bool whole() const { return atEnd_; }
  // errno of the last read that failed (0: none).
  int error() const { return error_; }

  // Reads the rest into head(), so that it holds the whole input. False on a read error, or when
  // there is no memory for it (error() tells which).
  bool ReadAll();
  // Calls `block` with head() and then with each later block until the end. False on a read error
  // (error() is set), or when `block` returned false.
  bool Stream(const std::function<bool(std::string_view)>& block);

 private:
  bool OpenAs(const std::string& path, size_t headBytes, bool regularOnly);
  bool ReadMore(std::string& into, size_t bytes);
  InputFile file_;
  std::string path_, head_;
  bool atEnd_ = false, notRegular_ = false;
  int error_ = 0;
};

// The file the command reads at the moment ("" before any), for a message that has no other way to
// name it (out of memory somewhere in the engine).
const char* FileBeingRead();
// Names the file a command works on before it is opened (the store is read first), for that message.
void SetFileBeingRead(const std::string& path);
