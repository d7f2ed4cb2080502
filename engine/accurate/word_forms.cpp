#include "engine/accurate/word_forms.h"

#include <bit>

#include "engine/threads/page_prefetch.h"

// The automaton, from the generated source: a state is two 32-bit words of label mask (bit l set when
// the state has an edge labelled l: 0..31 а..я, 32 ё, 33 + class) and then, in label order, the
// offset of each letter edge's target state. The root is at offset 0. Every word is there with ё
// read as е; a word the dictionary writes with ё is there as written too.
extern const uint32_t g_wordFormAutomaton[];
extern const uint32_t g_wordFormCount;
extern const uint32_t g_wordFormAutomatonWords;

namespace {

constexpr int kYoLabel = 32;
constexpr int kClassLabel = 33;

// Label of each Windows-1251 byte after folding case: a letter's, or kNoLabel, which no mask has.
constexpr int kNoLabel = 63;
struct LabelTable {
  unsigned char label[256];
  constexpr LabelTable() : label() {
    for (int c = 0; c < 256; ++c) {
      const int l = c >= 0xE0 ? c - 0xE0 : c >= 0xC0 ? c - 0xC0 : c == 0xA8 || c == 0xB8 ? kYoLabel : kNoLabel;
      label[c] = static_cast<unsigned char>(l);
    }
  }
};
constexpr LabelTable kLabels;

uint64_t LabelMask(uint32_t state) {
  return g_wordFormAutomaton[state] | static_cast<uint64_t>(g_wordFormAutomaton[state + 1]) << 32;
}

}  // namespace

// A count of set bits per letter: nearly every x86-64 processor has an instruction for it, but the
// baseline the program is built for has not, so on glibc the loader picks the copy that fits.
// GCC only: clang names the clones' resolver otherwise, so callers in other files would not find it.
// Not under ThreadSanitizer: the loader runs the resolver before the sanitizer's runtime is up.
#if defined(__x86_64__) && defined(__GLIBC__) && defined(__has_attribute) && !defined(__clang__) && \
    !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
__attribute__((target_clones("popcnt", "default")))
#endif
#endif
int WordFormClasses(const unsigned char* word, int length) {
  uint32_t state = 0;
  uint64_t mask = LabelMask(state);
  for (int i = 0; i < length; ++i) {
    const int label = kLabels.label[word[i]];
    if (!((mask >> label) & 1)) return 0;
    // The edges of lower labels (letters, so the mask's low 32 bits) come first.
    const uint32_t below = static_cast<uint32_t>(mask & ((uint64_t{1} << label) - 1));
    state = g_wordFormAutomaton[state + 2 + static_cast<uint32_t>(std::popcount(below))];
    mask = LabelMask(state);
  }
  if (length <= 0) return 0;
  return static_cast<int>(mask >> kClassLabel);
}

uint32_t WordFormCount() { return g_wordFormCount; }

void PrefetchWordForms() { PrefetchPages(g_wordFormAutomaton, sizeof(uint32_t) * g_wordFormAutomatonWords); }
