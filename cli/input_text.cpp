#include "cli/input_text.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "cli/messages.h"

namespace {

constexpr size_t kFirstReadBytes = 4096;

// The file the calling thread reads. Held in place: an object with a destructor would have the C
// library note it for each thread on first use, and where memory has run out that note fails, which
// ends the process.
thread_local char g_beingRead[4096 + 1];

}  // namespace

const char* const kMsgNotRegular = N_("not a regular file (a FIFO, a device or a socket); left alone");

const char* FileBeingRead() { return g_beingRead; }

void SetFileBeingRead(const std::string& path) {
  const size_t n = std::min(path.size(), sizeof g_beingRead - 1);
  std::copy_n(path.data(), n, g_beingRead);
  g_beingRead[n] = '\0';
}

bool Input::Open(const std::string& path, size_t headBytes) { return OpenAs(path, headBytes, false); }

bool Input::OpenRegular(const std::string& path, size_t headBytes) { return OpenAs(path, headBytes, true); }

bool Input::OpenAs(const std::string& path, size_t headBytes, bool regularOnly) {
  path_ = path;
  SetFileBeingRead(path);
  int error = 0;
  if (!OpenInput(path, file_, &error, !regularOnly)) {
    SayFileError(path == "-" ? Tr("standard input") : path, error);
    return false;
  }
  if (regularOnly && !file_.regular) {
    notRegular_ = true;
    SayFileText(path, Tr(kMsgNotRegular), true);
    return false;
  }
  if (ReadMore(head_, headBytes)) return true;
  SayFileError(path == "-" ? Tr("standard input") : path, error_);
  return false;
}

bool Input::ReadMore(std::string& into, size_t bytes) {
  // In steps of a block, so that a small file costs no more than its size; the first steps are
  // smaller and grow with the string, so that a short text does not zero (and map) a whole block.
  try {
    // A regular file's size bounds what is read: its room taken once, not grown step by step.
    if (file_.regular && file_.size >= 0)
      into.reserve(into.size() + std::min(bytes, static_cast<size_t>(file_.size) + 1));
    while (bytes > 0 && !atEnd_) {
      const size_t step = std::min({bytes, kStreamBlockBytes, std::max(kFirstReadBytes, into.capacity())});
      const size_t at = into.size();
      into.resize(at + step);
      const ssize_t n = ReadFull(file_.fd, into.data() + at, step);
      if (n < 0) {
        const int error = errno;
        into.resize(at);
        error_ = error;
        return false;
      }
      into.resize(at + static_cast<size_t>(n));
      if (static_cast<size_t>(n) < step) atEnd_ = true;
      bytes -= step;
    }
    return true;
  } catch (const std::bad_alloc&) {
    error_ = ENOMEM;
    return false;
  }
}

bool Input::ReadAll() {
  while (!atEnd_) {
    if (!ReadMore(head_, head_.size() < kStreamBlockBytes ? kStreamBlockBytes : head_.size())) return false;
  }
  return true;
}

bool Input::Stream(const std::function<bool(std::string_view)>& block) {
  if (!head_.empty() && !block(head_)) return false;
  std::string buffer;
  while (!atEnd_) {
    buffer.clear();
    if (!ReadMore(buffer, kStreamBlockBytes)) return false;
    if (!buffer.empty() && !block(buffer)) return false;
  }
  return true;
}
