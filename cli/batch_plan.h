// What a batch will do with each of its sources, decided for the whole run before anything is
// written: which target each source goes to, and what becomes of two sources that would go to one
// target. The workers then only carry the plan out, so that the outcome is the same whatever their
// number and order, and no source is replaced by another source's result before it has been read.
#pragma once

#include <string>
#include <vector>

enum class Existing { Skip, Overwrite, Rename };

struct PlannedFile {
  enum class Step { Convert, LeftAlone, Failed };
  std::string source;
  Step step = Step::Convert;
  std::string message;     // for a file not converted: what is said about it (UTF-8)
  std::string target;      // where the result goes
  bool replaces = false;   // the target may be replaced (else it must not exist when written)
  std::string afterNote;   // said once the result is written ("exists; written as ...")
};

// The plan for `sources` into `folder` (ending in '/') under `policy`; with `folder` empty, each
// source is converted in place (replaced by its result). A source that cannot be reached, that is not
// a regular file, or that was given before is settled here.
std::vector<PlannedFile> PlanBatch(const std::vector<std::string>& sources, const std::string& folder, Existing policy);

// "name (2).txt" beside "name.txt", the stem cut (on a character's boundary) where the name would
// pass the file system's 255 bytes.
std::string NumberedName(const std::string& target, int n);
