// One file of a batch, read and judged and recoded off the window's thread: what becomes of it and
// the bytes to write. Writing (and every question about it) is left to the window.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/detector.h"
#include "engine/pages/filters.h"
#include "output/output_encoding.h"

enum class BatchFate { Converted, LeftAlone, Skipped, Failed };

// Why a file came out as it did; the window words it in its language.
enum class BatchReason {
  Repaired,         // the detection's best line repaired it (Auto)
  Recoded,          // recoded along the chosen scheme
  ReEncoded,        // correct as it stands; its characters written in the output encoding (Auto)
  Correct,          // correct as it stands: left alone (Auto)
  NothingToRepair,  // nothing in it looks like garbled Cyrillic: left alone (Auto)
  Hopeless,         // looks damaged, and no repair was found: left alone (Auto)
  Empty,            // nothing in it: skipped
  NotText,          // binary data (a zero byte, many control bytes): skipped
  Utf16,            // UTF-16 text, which no detection or repair of ours reads: skipped
  CannotOpen,       // could not be opened or read (`error` is errno)
  NoMemory,         // no room for the file or its result
  Stopped,          // the run was stopped while this file was worked on
};

struct BatchJob {
  bool automatic = false;  // judge each file on its own; otherwise `chain` for every file
  int chain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  int wAsVe = 0, noSj = 0;
  OutputEncoding encoding = OutputEncoding::AsSource;
  // Auto: each file's detection, and the stored schemes it tries first (read before the run).
  DetectOptions detection;
  std::vector<StoredScheme> schemes;
};

// The stop of a batch run, shared by the files worked on at once: a request ends every detection
// going on soon after.
class BatchStop {
 public:
  void Request();
  void Reset() { requested_ = false; }
  bool Requested() const { return requested_.load(); }

  // While one lives, a request stops `control`'s run too.
  class Watch {
   public:
    Watch(BatchStop& stop, RunControl& control);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    BatchStop& stop_;
    RunControl& control_;
  };

 private:
  std::atomic<bool> requested_{false};
  std::mutex mutex_;
  std::vector<RunControl*> running_;
};

struct BatchFileResult {
  BatchFate fate = BatchFate::Failed;
  BatchReason reason = BatchReason::CannotOpen;
  int error = 0;                 // errno for CannotOpen
  std::string bytes;             // what to write, in the output encoding (Converted only)
  std::vector<char32_t> unfit;   // characters the Windows-1251 output lacks (written as '?')
  std::string chainNames;        // the chain that repaired it (Repaired), Windows-1251
};

// Binary data rather than text: a zero byte, or more than a tenth of control bytes other than the
// ones texts hold (tab, line ends, form feed, escape, DOS end of file), in the first 8 KiB. UTF-16
// text is told apart by LooksUtf16Text.
bool LooksBinary(std::string_view bytes);
// A byte order mark of UTF-16, or a zero in every other byte of the start.
bool LooksUtf16Text(std::string_view bytes);

// Reads and works on `path`; any number at once, on as many threads. Binary and UTF-16 files are
// skipped under Auto only. A stop requested meanwhile cuts the file's detection short, and the file
// is then Stopped.
BatchFileResult ConvertBatchFile(const std::string& path, const BatchJob& job, BatchStop& stop);
