// A large UTF-8 source as the window takes one: the text held, looked at once (is it a text source?),
// prepared for a run, and the accurate run on it; wall and processor time of each step, on 1 MB and
// 100 MB of mojibake (Russian written in UTF-8 and read as Windows-1251) side by side.
//
//   text_source_bench [MEGABYTES...]   (default: 1 100)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/detector.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/pages/unicode_pages.h"
#include "engine/recode/ways_in.h"
#include "engine/pages/win1251_literal.h"

namespace {


double ProcessorMs() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

struct Clock {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = ProcessorMs();
  void Print(const char* step) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    std::printf("  %-34s %9.1f ms wall %9.1f ms processor\n", step, ms, ProcessorMs() - cpu);
    *this = Clock{};
  }
};

// UTF-8 of Windows-1251 bytes.
std::string Utf8Of(const std::string& cp1251) {
  std::string out;
  for (unsigned char b : cp1251) AppendUtf8(out, CharOfByte(CodePage::Win1251, b));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  InitDetectionTables();
  const std::string russian = Win1251(
                                  "Он был дома, когда мы пришли. Где же ты был весь день? Так или иначе, но это надо "
                                  "сделать сейчас: если не мы, то кто? Зима в этом году пришла рано, уже лег снег.\n")
                                  .str();
  const std::string mojibake = Utf8Of(Utf8Of(russian));  // its UTF-8 read as Windows-1251
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1, 100};
  for (const int mb : sizes) {
    std::string file;
    while (file.size() < static_cast<std::size_t>(mb) << 20) file += mojibake;
    std::printf("%d MB of mojibake (%zu bytes):\n", mb, file.size());
    Clock clock;
    std::string held(file);  // as the window keeps the source
    clock.Print("held");
    const bool text = IsUtf8TextSource(held);
    clock.Print("looked at (a text source?)");
    const Detector detector(held, text ? SourceKind::Text : SourceKind::Bytes);
    clock.Print("prepared");
    DetectResult run;
    if (text && detector.HasWayIn() && detector.CanSearch(true)) run = detector.Run(DetectOptions());
    clock.Print("accurate run");
    std::printf("  first line: %s\n", run.candidates.empty() ? "(none)" : VariantOfLine(run.candidates[0].line).c_str());
  }
  return 0;
}
