/*
 * Turns a list of source paths into one plan entry per source, at the same index, looking at the
 * disk but changing nothing on it. A first pass settles the sources that cannot be converted or
 * repeat an earlier one, and gives the others a target. For a run into a folder, a second pass
 * groups the remaining sources by the real path their target lands on, and the policy decides
 * within each group who gets the name. Paths are compared with links resolved, so two spellings of
 * one file count as one.
 */
#include "cli/batch_plan.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <map>
#include <set>

#include "cli/input_text.h"
#include "cli/messages.h"
#include "cli/quoted_name.h"

namespace {

constexpr size_t kNameMax = 255;  // bytes of one name, as Linux file systems allow
// Numbers 1 to 9999 are tried, so the search for a free name ends even in a crowded folder.
constexpr int kMostNumbers = 10000;

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file a path names, all links followed; "" when it cannot be reached.
std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// lstat does not follow links, so a dangling link counts as an existing name.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Where writing `target` lands: the file it names, or (a new name) the name in the real folder.
std::string LandingOf(const std::string& target, const std::string& realFolder) {
  // realpath fails for a file not yet there, hence the fallback to the folder's own real path.
  const std::string real = RealPath(target);
  return real.empty() ? realFolder + "/" + BaseName(target) : real;
}

const char* const kMsgSkipped = N_("%1 exists: skipped (--overwrite replaces it, --rename writes beside it)");

}  // namespace

// A dot that opens the name starts no extension: ".profile" gives ".profile (1)", while "a.tar.gz"
// gives "a.tar (1).gz".
std::string NumberedName(const std::string& target, int n) {
  const size_t slash = target.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = target.rfind('.');
  if (dot == std::string::npos || dot <= start) dot = target.size();
  const std::string number = " (" + std::to_string(n) + ")";
  std::string stem = target.substr(start, dot - start);
  const std::string ext = target.substr(dot);
  // Only the stem is shortened; the number and the extension stay whole, and the loop also ends
  // when the stem is used up.
  while (!stem.empty() && stem.size() + number.size() + ext.size() > kNameMax) {
    stem.pop_back();
    // Not in the middle of a UTF-8 sequence.
    while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80) stem.pop_back();
    // For a two-byte character such as C3 A9, the first pop takes A9 and this one the lead byte
    // C3, which cannot stand alone.
    if (!stem.empty() && static_cast<unsigned char>(stem.back()) >= 0xC0) stem.pop_back();
  }
  return target.substr(0, start) + stem + number + ext;
}

std::vector<PlannedFile> PlanBatch(const std::vector<std::string>& sources, const std::string& folder,
                                   Existing policy) {
  std::vector<PlannedFile> plan(sources.size());
  const bool inPlace = folder.empty();
  const std::string realFolder = inPlace ? std::string() : RealPath(folder);
  std::map<std::string, size_t> firstOfSource;  // a source's real path -> the first file giving it
  std::map<std::string, size_t> realSources;
  for (size_t i = 0; i < sources.size(); ++i) {
    PlannedFile& p = plan[i];
    p.source = sources[i];
    struct stat st;
    if (stat(p.source.c_str(), &st) != 0) {
      p.step = PlannedFile::Step::Failed;
      p.message = SystemReason(errno);
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      p.step = PlannedFile::Step::Failed;
      p.message = SystemReason(EISDIR);
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      p.step = PlannedFile::Step::LeftAlone;
      p.message = Tr(kMsgNotRegular);
      continue;
    }
    const std::string real = RealPath(p.source);
    // emplace keeps the earlier entry, so `it` points at the first source with this real path,
    // which the message names.
    const auto [it, fresh] = firstOfSource.emplace(real, i);
    if (!fresh) {
      p.step = PlannedFile::Step::LeftAlone;
      p.message = Tr("the same file as %1, given before: done once",
                     {QuotedName(sources[it->second])});
      continue;
    }
    realSources.emplace(real, i);
    if (inPlace) {
      p.target = p.source;
      p.replaces = true;
    } else {
      // Folders of the source are dropped, so a/x.txt and b/x.txt both claim x.txt here; the
      // second pass sorts that out.
      p.target = folder + BaseName(p.source);
    }
  }
  // In place each remaining source is a different file and its own target, so there are no claims
  // to settle.
  if (inPlace) return plan;

  // Every target named by a source, by where it lands, in the order of the sources.
  std::map<std::string, std::vector<size_t>> claims;
  // The map sorts by path; this list keeps the order of first claims, so numbers are handed out in
  // the order of the sources.
  std::vector<std::string> order;
  std::set<std::string> taken;  // target names nobody else may be given
  for (size_t i = 0; i < plan.size(); ++i) {
    if (plan[i].step != PlannedFile::Step::Convert) continue;
    const std::string landing = LandingOf(plan[i].target, realFolder);
    if (claims[landing].empty()) order.push_back(landing);
    claims[landing].push_back(i);
    // All wanted names are reserved before any renaming: with a/x.txt, b/x.txt and "c/x (1).txt"
    // going to an empty folder, b's result becomes "x (2).txt" and c's keeps its name.
    taken.insert(plan[i].target);
  }
  for (const std::string& landing : order) {
    const std::vector<size_t>& claimants = claims[landing];
    const size_t first = claimants.front();
    const std::string target = plan[first].target;
    const bool exists = Exists(target);
    const auto sourceThere = realSources.find(landing);
    switch (policy) {
      case Existing::Overwrite: {
        // The file at the target may be a source itself: then only its own result may replace it.
        size_t owner = first;
        bool anyOwner = true;
        if (sourceThere != realSources.end()) {
          owner = sourceThere->second;
          // The source found at the landing owns it only if it is still to be converted and its
          // own result goes there. When out/x.txt is a link to the source a/y.txt, whose result
          // goes to out/y.txt, b/x.txt has no right to it and nobody is owner.
          anyOwner = plan[owner].step == PlannedFile::Step::Convert &&
                     std::find(claimants.begin(), claimants.end(), owner) != claimants.end();
        }
        for (size_t i : claimants) {
          PlannedFile& p = plan[i];
          if (anyOwner && i == owner) {
            p.replaces = true;
            continue;
          }
          // Failed, unlike the LeftAlone of the skip policy, makes the whole run end with a
          // failure status.
          p.step = PlannedFile::Step::Failed;
          p.message = anyOwner
                          ? Tr("will not overwrite %1, the target of %2 as well; not converted (--rename writes "
                                "each under a name of its own)",
                               {QuotedName(p.target), QuotedName(plan[owner].source)})
                          : Tr("will not overwrite %1, which is the source %2 of this run; not converted",
                               {QuotedName(p.target), QuotedName(plan[sourceThere->second].source)});
        }
        break;
      }
      case Existing::Skip:
        for (size_t i : claimants) {
          PlannedFile& p = plan[i];
          if (exists) {
            p.step = PlannedFile::Step::LeftAlone;
            p.message = Tr(kMsgSkipped, {QuotedName(p.target)});
          } else if (i != first) {
            p.step = PlannedFile::Step::LeftAlone;
            p.message = Tr("%1 is the target of %2 as well: skipped (--rename writes beside it)",
                           {QuotedName(p.target), QuotedName(plan[first].source)});
          }
        }
        break;
      case Existing::Rename:
        for (size_t i : claimants) {
          PlannedFile& p = plan[i];
          // The first claimant keeps a free name; when the name exists already, it is numbered
          // like the rest.
          if (!exists && i == first) continue;
          std::string other;
          for (int n = 1; n < kMostNumbers && other.empty(); ++n) {
            const std::string candidate = NumberedName(p.target, n);
            // The disk does not yet show names given out in this plan, so both places are asked.
            if (!Exists(candidate) && !taken.count(candidate)) other = candidate;
          }
          if (other.empty()) {
            p.step = PlannedFile::Step::Failed;
            p.message = QuotedName(p.target) + ": " + SystemReason(EEXIST);
            continue;
          }
          taken.insert(other);
          p.afterNote = exists ? Tr("%1 exists; written as %2",
                                    {QuotedName(p.target), QuotedName(other)})
                               : Tr("%1 is the target of %2 as well; written as %3",
                                    {QuotedName(p.target), QuotedName(plan[first].source), QuotedName(other)});
          // Set last, because the note above still quotes the name first wanted.
          p.target = other;
        }
        break;
    }
  }
  return plan;
}
