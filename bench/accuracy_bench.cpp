// Accuracy of the automatic repair on held-out Debian Russian text garbled one, two and three times,
// "Smart detection" 1 and 0 side by side, with enca and uchardet for one step on request (--tools, when installed), and the
// time of a run on 1 KB and 10 KB.
//
// Usage: accuracy_bench [--texts N] [--seed S] [--verbose] [--no-timing] [--tools]
//                       [--weights PAIRS WORDS PRIOR]   (the rank weights beside the known share)
//                       [--precision P]   ("Precision", default 7)
//                       [--threads N]     (threads of the pool; the timing is also taken on one)
//                       [--sources]       (the files the corpus is cut from, and nothing else)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/accuracy_corpus.h"
#include "bench/accuracy_garble.h"
#include "engine/detector.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/recode/recode_text.h"
#include "engine/faithful/scoring.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/accurate/rank.h"
#include "engine/accurate/sample.h"
#include "engine/accurate/search.h"
#include "engine/threads/thread_pool.h"

namespace {

// Texts with fewer Cyrillic letters than this are left out of the corpus, as too little would be
// left to judge a repair by.
constexpr int kMinLetters = 10;
constexpr int kBuckets = 3;
const char* const kBucketNames[kBuckets] = {"<80", "80-300", ">300"};

// Sizes are those of the original Windows-1251 text, one byte per character: 79 falls in bucket 0,
// 80 and 300 in bucket 1, 301 in bucket 2. The limits must agree with kBucketNames.
int BucketOf(size_t bytes) { return bytes < 80 ? 0 : bytes <= 300 ? 1 : 2; }

int g_precision = 7;  // --precision, for every run
RankWeights g_weights;  // --weights, for every run


// The variant of the best line of a run in the given mode ("" when no run or no line).
std::string BestVariant(const std::string& garbled, int smart) {
  // The detector is built anew for each call, so no state of one run carries over through it, and
  // RunMs times this construction too.
  const Detector detector(garbled, SourceKind::Bytes);
  if (!detector.CanSearch(smart != 0)) return "";
  DetectOptions options;
  options.accurate = smart != 0;
  options.precision = g_precision;
  options.weights = g_weights;
  const DetectResult run = detector.Run(options);
  return run.candidates.empty() ? "" : VariantOfLine(run.candidates[0].line);
}

// For printing only. Line breaks and tabs become blanks to keep a text on one output line, and
// ASCII passes unchanged.
std::string Utf8(const std::string& cp1251) {
  std::string out;
  for (unsigned char c : cp1251) {
    if (c == '\n' || c == '\t' || c == '\r') { out += ' '; continue; }
    if (c < 0x80) { out += static_cast<char>(c); continue; }
    // The block from 0xC0 to 0xFF maps in order to U+0410 to U+044F; Ё and ё lie outside it and
    // are mapped singly. Any other high byte is shown as a middle dot, so the output can't be
    // turned back into the original.
    unsigned code = c >= 0xC0 ? 0x410 + (c - 0xC0) : c == 0xA8 ? 0x401 : c == 0xB8 ? 0x451 : 0xB7;
    // Every code here is below U+0800, so two bytes are enough: 0xC0 becomes U+0410 and is written
    // as D0 90.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// A candidate may carry its variant ready-made; otherwise it is built from the slots. Both ranking
// users go through here so that they name a candidate in the same way.
std::string VariantOf(const AccurateCandidate& c) {
  return c.variant.empty() ? SearchVariantOf(c.slots, c.count) : c.variant;
}

// The first reading of the accurate search's own ranking, before the run weighs it against the text
// as it stands: "" when there is none.
std::string BestRanked(const std::string& garbled) {
  AccurateSample sample;
  BuildAccurateSample(reinterpret_cast<const unsigned char*>(garbled.data()), static_cast<int>(garbled.size()), sample);
  if (!sample.hasHighBytes) return "";
  // Explain makes this call with the same arguments, so the list it prints for a miss is the one
  // this result was taken from.
  const std::vector<AccurateCandidate> ranked = RankCandidates(sample, {}, ExactCandidateCount(sample, 20), g_weights);
  return ranked.empty() ? "" : VariantOf(ranked.front());
}

// The accurate ranking of a missed case, best first, with the first right candidate's place.
void Explain(const std::string& original, const std::string& garbled) {
  AccurateSample sample;
  BuildAccurateSample(reinterpret_cast<const unsigned char*>(garbled.data()), static_cast<int>(garbled.size()), sample);
  std::vector<AccurateCandidate> ranked = RankCandidates(sample, {}, ExactCandidateCount(sample, 20), g_weights);
  // Index of the best-placed candidate that restores every letter; it stays -1 when none does. The
  // loop stops at the first hit, which is the best place because the list is ordered best first.
  int right = -1;
  for (size_t i = 0; i < ranked.size() && right < 0; ++i)
    if (GivesBackEveryLetter(original, RecodeVariant(garbled, VariantOf(ranked[i]), 0, 0).text))
      right = static_cast<int>(i);
  std::printf("  original: %.110s\n", Utf8(original).c_str());
  for (size_t i = 0; i < ranked.size() && i < 4; ++i) {
    const AccurateCandidate& c = ranked[i];
    const std::string v = VariantOf(c);
    const std::string repaired = RecodeVariant(garbled, v, 0, 0).text;
    std::string diff;
    // Lists differing bytes by position as "was>became". The length is checked before each
    // addition, so the list may run slightly over 60 bytes.
    for (size_t k = 0; k < original.size() && k < repaired.size() && diff.size() < 60; ++k)
      if (original[k] != repaired[k])
        diff += Utf8(original.substr(k, 1)) + ">" + Utf8(repaired.substr(k, 1)) + " ";
    // The precision in %.60s counts UTF-8 bytes, so about 30 Cyrillic letters are shown.
    std::printf("  #%zu %-13s known %.3f pairs %8.2f %.60s | %s\n", i, v.c_str(), c.known, c.pairScore,
                Utf8(repaired).c_str(), diff.c_str());
  }
  // Places 0 to 3 were printed above, so a right candidate gets its own line only from place 4 on.
  if (right >= 4) {
    const AccurateCandidate& c = ranked[right];
    std::printf("  right #%d %-13s known %.3f pairs %8.2f\n", right, VariantOf(c).c_str(),
                c.known, c.pairScore);
  } else if (right < 0) {
    std::printf("  right: not among the %zu best by pairs\n", ranked.size());
  }
}

// Returns what the command wrote to standard output, without trailing newlines and blanks. The
// exit status is not looked at: callers take an empty string as "no answer". The pointer's deleter
// closes the pipe on every return.
std::string RunTool(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, pipe.get())) out += buf;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The shell's "command -v" prints something only for a command it can find, so empty output means
// the tool is absent.
bool HaveTool(const char* name) { return !RunTool(std::string("command -v ") + name + " 2>/dev/null").empty(); }

// A detector's answer, converted with iconv from the code page it names to Windows-1251.
bool ToolRepairs(const std::string& tool, const std::string& original, const std::string& garbled,
                 const std::string& dir) {
  // The same two names are used for every case and overwritten each time, so calls sharing a
  // folder must not overlap.
  const std::string in = dir + "/garbled.txt", out = dir + "/repaired.txt";
  FILE* f = fopen(in.c_str(), "wb");
  fwrite(garbled.data(), 1, garbled.size(), f);
  fclose(f);
  const std::string name = tool == "enca" ? RunTool("enca -L russian -i '" + in + "' 2>/dev/null")
                                          : RunTool("uchardet '" + in + "' 2>/dev/null");
  // An undecided tool counts as a miss. So does "ASCII", which names no page from which Cyrillic
  // letters could be restored.
  if (name.empty() || name == "???" || name == "unknown" || name == "ASCII") return false;
  const std::string command = "iconv -f '" + name + "' -t CP1251 '" + in + "' > '" + out + "' 2>/dev/null";
  // A character that iconv can't convert makes it fail, and the whole case then counts as a miss.
  if (std::system(command.c_str()) != 0) return false;
  FILE* r = fopen(out.c_str(), "rb");
  std::string repaired;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, r)) > 0) repaired.append(buf, n);
  fclose(r);
  return GivesBackEveryLetter(original, repaired);
}

// Hits and cases for one row of the table, kept per size bucket. Share gives a percentage, so 3
// hits in 4 cases is 75, and 0 for a bucket without cases instead of dividing by zero.
struct Tally {
  int hits[kBuckets] = {};
  int cases[kBuckets] = {};
  void Add(int bucket, bool hit) { cases[bucket] += 1; hits[bucket] += hit; }
  double Share(int b) const { return cases[b] ? 100.0 * hits[b] / cases[b] : 0.0; }
};

void PrintRow(const char* name, const Tally& t) {
  std::printf("  %-28s", name);
  for (int b = 0; b < kBuckets; ++b) std::printf(" %7.2f%% (%d/%d)", t.Share(b), t.hits[b], t.cases[b]);
  std::printf("\n");
}

// The limit counts input bytes, each of which becomes four characters: 120 bytes give up to 480.
// The cast to unsigned char matters, as a negative char would be widened and printed with leading
// ff digits.
std::string Hex(const std::string& s, size_t limit) {
  std::string out;
  char buf[8];
  for (size_t i = 0; i < s.size() && i < limit; ++i) {
    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(s[i]));
    out += buf;
  }
  return out;
}

// Takes the fastest of the repeats, because other load on the machine can only make a run slower.
// The steady clock is not affected by changes of the system time.
double RunMs(const std::string& text, int smart, int repeats) {
  double best = 1e9;
  for (int r = 0; r < repeats; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    BestVariant(text, smart);
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

void Timing(const std::vector<CorpusText>& corpus) {
  // FAQ paragraphs that KOI8-R holds, garbled as KOI8-R read as Windows-1251, up to 1 KB and 10 KB.
  std::string g1, g10;
  for (const CorpusText& c : corpus) {
    if (c.origin.find("FAQ") == std::string::npos) continue;
    std::string g;
    // A paragraph with a character that this garbling can't carry is passed over.
    if (!Garble(c.text, {{'k', 'w'}}, g)) continue;
    // Whole paragraphs are added until the size is reached, so both texts usually overshoot and
    // are cut afterwards.
    if (g1.size() < 1024) g1 += g + "\n\n";
    g10 += g + "\n\n";
    if (g10.size() >= 10240) break;
  }
  // The minimum keeps resize from padding a short text with zero bytes. The text has one byte per
  // character, so the cut can't split one.
  g1.resize(std::min<size_t>(g1.size(), 1024));
  g10.resize(std::min<size_t>(g10.size(), 10240));
  const int repeats = 9;
  const int threads = PoolThreadCount();
  BestVariant(g1, 1);  // warm the tables
  // The pool's size is set to one for the first four measurements and must be restored before the
  // last two, which measure the gain from threads. Smart 0 is measured on one thread only, and
  // both ratios to it use that time.
  SetPoolThreadCount(1);
  const double f1 = RunMs(g1, 0, repeats), s1 = RunMs(g1, 1, repeats);
  const double f10 = RunMs(g10, 0, repeats), s10 = RunMs(g10, 1, repeats);
  SetPoolThreadCount(threads);
  const double p1 = RunMs(g1, 1, repeats), p10 = RunMs(g10, 1, repeats);
  std::printf("\nTime per run (best of %d, KOI8-R read as Windows-1251, %zu and %zu bytes):\n", repeats, g1.size(),
              g10.size());
  std::printf("  1 KB:  Smart 0 %7.2f ms   Smart 1 %7.2f ms (one thread)  %7.2f ms (%d threads)   "
              "smart/faithful %.2f (one thread) %.2f (%d)\n", f1, s1, p1, threads, s1 / f1, p1 / f1, threads);
  // The last ratio shows how the time grows with the text: about 10 would mean growth in
  // proportion to size.
  std::printf("  10 KB: Smart 0 %7.2f ms   Smart 1 %7.2f ms (one thread)  %7.2f ms (%d threads)   "
              "smart 10 KB / 1 KB %.2f (one thread)\n", f10, s10, p10, threads, s10 / s1);
}

}  // namespace

int main(int argc, char** argv) {
  int perBucket = 300;
  int precision = 7;
  // A fixed default makes runs repeatable; --seed draws other texts and garblings.
  unsigned seed = 20261222;
  bool verbose = false, timing = true, tools = false;
  for (int i = 1; i < argc; ++i) {
    // An option that lacks its value fails the bounds test, matches nothing further down and ends
    // in the usage message with exit code 2.
    if (!std::strcmp(argv[i], "--texts") && i + 1 < argc) perBucket = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--verbose")) verbose = true;
    else if (!std::strcmp(argv[i], "--precision") && i + 1 < argc) precision = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--no-timing")) timing = false;
    else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) SetPoolThreadCount(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--tools")) tools = true;
    else if (!std::strcmp(argv[i], "--no-tools")) tools = false;
    else if (!std::strcmp(argv[i], "--sources")) {
      // The files the corpus is cut from.
      for (const std::string& f : HeldOutFiles()) std::printf("%s\n", f.c_str());
      return 0;
    }
    else if (!std::strcmp(argv[i], "--weights") && i + 3 < argc) {
      g_weights = {std::atof(argv[i + 1]), std::atof(argv[i + 2]), std::atof(argv[i + 3])};
      // Steps over the three numbers just read; the loop's own increment then moves past the last
      // one.
      i += 3;
    }
    else {
      std::fprintf(stderr,
                   "usage: %s [--texts N] [--seed S] [--verbose] [--no-timing] [--tools] [--weights P W C] "
                   "[--precision P] [--threads N]\n",
                   argv[0]);
      return 2;
    }
  }
  // Done once, before the first detection and after the options are known to be valid.
  InitDetectionTables();
  g_precision = precision;
  const std::vector<CorpusText> corpus = BuildCorpus(kMinLetters);
  if (corpus.empty()) {
    std::fprintf(stderr, "no corpus: install debian-faq-ru and manpages-ru (scripts/deps.sh test)\n");
    return 1;
  }
  // Holds pointers into corpus, which must therefore stay alive and unchanged until the last step
  // is done.
  std::vector<std::vector<const CorpusText*>> byBucket(kBuckets);
  for (const CorpusText& c : corpus) byBucket[BucketOf(c.text.size())].push_back(&c);
  std::printf("Corpus: %zu texts from %zu held-out files (", corpus.size(), HeldOutFiles().size());
  for (int b = 0; b < kBuckets; ++b) std::printf("%s%s bytes: %zu", b ? ", " : "", kBucketNames[b], byBucket[b].size());
  std::printf("), at least %d Cyrillic letters each; seed %u; \"Precision\" %d\n", kMinLetters, seed, precision);
  std::printf("\"letters\": the best line gives back every Cyrillic letter (Ё and ё too); \"exact\": every byte.\n"
              "\"its search's best\": the first reading of the accurate search's ranking, before the run weighs it\n"
              "against the text as it stands. Every path ends with a reading as Windows-1251, and each reading\n"
              "starts from another page than the one the text was last read as.\n");

  const bool haveEnca = tools && HaveTool("enca"), haveUchardet = tools && HaveTool("uchardet");
  char dirTemplate[] = "/tmp/veltrix-accuracy-XXXXXX";
  // mkdtemp replaces the X characters in dirTemplate itself, which is why that is a writable array
  // and not a literal.
  const std::string dir = mkdtemp(dirTemplate);

  // One generator serves the shuffles and the paths of all steps, so an extra or missing draw
  // changes everything after it. A different --texts value can thus alter the cases of later
  // buckets too.
  std::mt19937 rng(seed);
  for (int steps = 1; steps <= 3; ++steps) {
    Tally smart, smartExact, ranked, faithful, faithfulExact, enca, uchardet;
    for (int b = 0; b < kBuckets; ++b) {
      // A copy is shuffled, so each step starts from the corpus order again and byBucket stays as
      // it was.
      std::vector<const CorpusText*> pool = byBucket[b];
      std::shuffle(pool.begin(), pool.end(), rng);
      int taken = 0;
      for (size_t k = 0; k < pool.size() && taken < perBucket; ++k) {
        const std::string& original = pool[k]->text;
        std::vector<Reading> path;
        std::string garbled;
        bool ok = false;
        // A random path may be one the text can't go through, or may give back the same bytes,
        // which would leave nothing to repair. Up to 20 paths are tried for each text.
        for (int attempt = 0; attempt < 20 && !ok; ++attempt) {
          path = RandomPath(steps, rng);
          ok = Garble(original, path, garbled) && garbled != original;
        }
        // A text without a usable path isn't counted as taken, so the loop moves on to another one
        // and the bucket can still fill up.
        if (!ok) continue;
        ++taken;
        const std::string vSmart = BestVariant(garbled, 1);
        const std::string rSmart = vSmart.empty() ? "" : RecodeVariant(garbled, vSmart, 0, 0).text;
        const bool hitSmart = GivesBackEveryLetter(original, rSmart);
        smart.Add(b, hitSmart);
        // Stricter than the letters count: punctuation and every other byte must match as well.
        smartExact.Add(b, !vSmart.empty() && rSmart == original);
        const std::string vRanked = BestRanked(garbled);
        // Comparing this row with the one above shows whether misses come from the ranking itself
        // or from the run's later weighing against the unchanged text.
        ranked.Add(b, !vRanked.empty() && GivesBackEveryLetter(original, RecodeVariant(garbled, vRanked, 0, 0).text));
        const std::string vFaithful = BestVariant(garbled, 0);
        const std::string rFaithful = vFaithful.empty() ? "" : RecodeVariant(garbled, vFaithful, 0, 0).text;
        faithful.Add(b, GivesBackEveryLetter(original, rFaithful));
        faithfulExact.Add(b, !vFaithful.empty() && rFaithful == original);
        // The tools name a single code page, which can undo one wrong reading but not a chain of
        // two or three.
        if (steps == 1) {
          if (haveEnca) enca.Add(b, ToolRepairs("enca", original, garbled, dir));
          if (haveUchardet) uchardet.Add(b, ToolRepairs("uchardet", original, garbled, dir));
        }
        // Only misses of Smart detection 1, judged by letters, are explained; a result that
        // differs merely in other bytes is not printed.
        if (verbose && !hitSmart) {
          std::printf("MISS %s [%s] smart '%s' faithful '%s' (%s)\n  original %s\n", PathText(path).c_str(),
                      kBucketNames[b], vSmart.c_str(), vFaithful.c_str(), pool[k]->origin.c_str(),
                      Hex(original, 120).c_str());
          Explain(original, garbled);
        }
      }
    }
    std::printf("\n%d step%s %28s", steps, steps > 1 ? "s" : " ", "");
    for (int b = 0; b < kBuckets; ++b) std::printf(" %-18s", kBucketNames[b]);
    std::printf("\n");
    PrintRow("Smart detection 1: letters", smart);
    PrintRow("Smart detection 1: exact", smartExact);
    PrintRow("  its search's best: letters", ranked);
    PrintRow("Smart detection 0: letters", faithful);
    PrintRow("Smart detection 0: exact", faithfulExact);
    if (steps == 1 && haveEnca) PrintRow("enca: letters", enca);
    if (steps == 1 && haveUchardet) PrintRow("uchardet: letters", uchardet);
    // Shows each step's table as soon as it is ready, even when the output goes to a file or a
    // pipe and is buffered.
    std::fflush(stdout);
  }
  if (timing) Timing(corpus);
  std::error_code ignored;  // a folder left behind in /tmp is no failure of the benchmark
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
