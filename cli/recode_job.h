// One whole-document recoding from an input to an output: along a chain or unchanged, in blocks, then
// into the encoding asked for. The output takes its place only once all of it is written.
#pragma once

#include <string>

#include "cli/input_text.h"
#include "cli/output_encoding.h"
#include "cli/source_text.h"
#include "platform/file_io.h"

struct RecodeJob {
  bool unchanged = false;  // written as it stands (a text with nothing to repair)
  bool convertUnchanged = false;  // ... its characters unchanged, converted from `from` into `to`
  Encoding from;
  std::string variant;     // the chain, when not unchanged
  WayIn way{true, CodePage::Win1251};  // the page a text source's characters are read through
  // The result is read as Windows-1251, as the detection's list reads and ranks it (--auto), not in
  // the page the chain's last filter writes (-c, -s).
  bool readAsListed = false;
  Encoding to;             // the encoding written (when unchanged: only where converted)
  Unfit unfit = Unfit::Refuse;  // a character `to` lacks: refused, or written as "?" (--replace)
  bool mayReplace = false;      // the command offers --replace (a refusal then says so)
  int wAsVe = 0, noSj = 0;
};

// The note for a file replaced whose other hard links keep the old text ("%1": how many).
extern const char* const kMsgOtherLinks;

// What went wrong, for the caller to say ("" when nothing did).
struct JobFailure {
  std::string path;    // the file the message is about
  std::string reason;  // UTF-8
  explicit operator bool() const { return !reason.empty(); }
};

// The encoding of a byte source's result along the job's chain; false for one in no page of ours.
bool ResultEncodingOfJob(const RecodeJob& job, Encoding& result);

// Fills `job.to` from --to (`given`) or the setting; checks that the result can be written in it.
// Returns kExitOk or the usage error's status.
int ChooseEncoding(const Encoding* given, const SourceText& source, RecodeJob& job, const char* command);

// Reads the rest of `input` and writes the result to `out` (opened by the caller), committing it.
JobFailure RunRecodeJob(Input& input, const SourceText& source, const RecodeJob& job, OutputFile& out,
                        const std::string& outName);
