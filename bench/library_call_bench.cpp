// libveltrix called from C++: Repair() over every file of a folder, in memory, one thread, best of
// some rounds. The Python benchmark (python_bench.py) runs the module over the same texts and sets
// the two side by side: the binding's cost per call is the difference.
// Usage: library_call_bench FOLDER [ROUNDS]   prints: texts, seconds of the best round, a checksum
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "veltrix/veltrix.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> texts;
  for (const std::string& name : names) {
    std::ifstream f(folder + "/" + name, std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // The tables and models are made on the first call: not part of what is measured.
  if (!texts.empty()) veltrix::Repair(texts.front());
  double best = 1e30;
  unsigned long long checksum = 0;
  for (int r = 0; r < rounds; ++r) {
    checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& text : texts) {
      const veltrix::Result result = veltrix::Repair(text);
      checksum += result.output.size() + static_cast<unsigned>(result.verdict);
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("%zu %.6f %llu\n", texts.size(), best, checksum);
  return 0;
}
