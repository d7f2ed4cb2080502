#include "bench/accuracy_garble.h"

namespace {

constexpr char kPages[] = {'w', 'k', 'a', 'i', 'm'};

}  // namespace

std::vector<Reading> RandomPath(int steps, std::mt19937& rng) {
  std::vector<Reading> path;
  std::uniform_int_distribution<int> page(0, 4);
  while (static_cast<int>(path.size()) < steps) {
    Reading r{kPages[page(rng)], kPages[page(rng)]};
    if (static_cast<int>(path.size()) == steps - 1) r.read = 'w';
    if (r.stored == r.read) continue;
    // Written again in the page it was just read as, the bytes would stay as they are: no new garbling.
    if (!path.empty() && path.back().read == r.stored) continue;
    path.push_back(r);
  }
  return path;
}
